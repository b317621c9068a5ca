// Program path and name, code-page conversions, URL escapes, string helpers
// and folder listing.
#pragma once

#include "base/BaseApi.h"

#include <string>
#include <vector>

// Static helpers only; the class has no state and is never instantiated.
//
// Text kinds: "mbc" is narrow text in the program's code page (936), "wc" is
// UTF-16 and "utf" is UTF-8. Every conversion replaces what its output held.
class BASEKIT_API CUtility {
public:
    CUtility& operator=(const CUtility&);

    // Folder of the running program's file, ending with '/'; empty when it
    // cannot be found. The path holds the file system's own bytes.
    static std::string GetExePath();
    // The running program's file name in lower case, without ".exe".
    static std::string GetExeName();

    static void wc2mbc(const char16_t* text, std::string& out);
    static void mbc2wc(const char* text, std::u16string& out);
    static void wc2utf(const char16_t* text, std::string& out);
    static void utf2wc(const char* text, std::u16string& out);
    static void mbc2utf(const char* text, std::string& out);
    static void utf2mbc(const char* text, std::string& out);
    // UTF-8 to narrow text with its terminator into the caller's buffer, which
    // must hold the whole result; left untouched when nothing converts.
    static void utf2sz(const char* text, char* out);

    // Replaces every occurrence of `from` in `text`, left to right; inserted
    // text is not searched again.
    static void replace(std::string& text, std::string from, std::string to);
    // Appends the pieces between separators; the piece after the last
    // separator only when it is not empty.
    static void splitString(const std::string& text, char separator, std::vector<std::string>& parts);
    // At most `count` bytes from `start` for display, never splitting a
    // double-byte character, with up to `dots` '.' appended when text was
    // left out.
    static std::string divideString(const std::string& text, int start, int count, int dots);
    static bool IsHexNum(const char& c);
    // Percent-encodes `length` bytes into `target` (`size` bytes with its
    // terminator); returns the characters written, 0 when an escape did not fit.
    static int urlEncode(const char* source, int length, char* target, int size);
    // Decodes "%hh" escapes of `length` bytes into `target`; returns the bytes
    // written without the terminator.
    static int urlDecode(const char* source, int length, char* target, int size);

    // Appends the bare names of the entries of `folder` matching `pattern`
    // ('*' and '?'), "." and ".." excluded.
    static void GetFileListFromDir(std::string folder, std::string pattern, std::vector<std::string>& names);
};
