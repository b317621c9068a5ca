// File names the program makes from its texts. Texts inside the program are
// code page 936; names on disk are UTF-8, as every other program here reads
// them. The conversion happens where a name made from a text meets the file
// system, and only for that name: folders the program got from the system are
// already on disk as they stand.
#pragma once

#include <string>

namespace plat {

// The name on disk of `text` (a file name, or a relative path of names): the
// text in UTF-8. A text that is not code page 936 is taken as it stands.
std::string diskName(const std::string& text);

// The text of `name` as read from disk, in code page 936 (a character the code
// page lacks becomes '?'). A name that is not UTF-8 (one written in the code
// page by an earlier version of the program) is taken as it stands.
std::string textOfDiskName(const std::string& name);

// The path of the file named by `text` in `folder` ('/' between them unless
// the folder is empty or ends with one): its disk name, or, when only a file
// named by the text's own bytes is there (written by an earlier version), that
// one.
std::string pathOfText(const std::string& folder, const std::string& text);

// A path as the system names it (UTF-8, or the code page's bytes of a file an
// earlier version wrote) in UTF-16, for the interfaces that take wide paths.
std::u16string widePath(const std::string& path);
// The path on disk of a wide path: its UTF-8 form, or, when only its code
// page form names a file (written by an earlier version), that one.
std::string diskPath(const std::u16string& path);

}  // namespace plat
