// The program's own path, folders and files.
#pragma once

#include <string>
#include <vector>

namespace plat {

// Paths on this system use '/'; text that arrives with '\' separators is
// turned into '/' by toNativePath.
constexpr char kPathSep = '/';

// Full path of the running program's file (/proc/self/exe), also after that
// file was replaced while the program runs; empty on failure.
std::string exePath();

// `path` with every '\' turned into '/'.
std::string toNativePath(std::string path);

bool fileExists(const std::string& path);    // a regular file
bool folderExists(const std::string& path);  // a directory
// Creates the last level of `path`; true when it exists afterwards.
bool makeFolder(const std::string& path);
bool removeFile(const std::string& path);
// The whole content of the file at `path` into `out` (emptied first); false
// when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& out);
// `text` as an XML parser is handed a file: line ends made "\n" (as TinyXML's
// own file loader does) and a run of zero bytes behind it, since TinyXML may
// look a few bytes past the end of a malformed text (a UTF-8 lead byte
// there steps over a single terminating zero).
std::string parserText(const std::string& text);
// The file at `path` as parserText gives it; false when it cannot be read.
bool readParserText(const std::string& path, std::string& out);

// Appends to `names` the bare name of every entry of `folder` that matches
// the shell-style `pattern` ('*' and '?'), "." and ".." excluded, in the order
// the system lists them. A folder that cannot be listed appends nothing.
void listFolder(const std::string& folder, const std::string& pattern, std::vector<std::string>& names);

}  // namespace plat
