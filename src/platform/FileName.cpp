#include "platform/FileName.h"

#include "platform/CodePage.h"

#include <sys/stat.h>

namespace plat {

namespace {

bool isAscii(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// `text` from one code page into another; false when it is not valid in the first.
bool convert(const std::string& text, CodePage from, CodePage to, std::string& out) {
    std::u16string wide;
    return toUtf16(text.data(), text.size(), from, wide) && fromUtf16(wide.data(), wide.size(), to, out);
}

bool present(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string diskName(const std::string& text) {
    std::string name;
    if (isAscii(text) || !convert(text, CodePage::Cp936, CodePage::Utf8, name))
        return text;
    return name;
}

std::string textOfDiskName(const std::string& name) {
    std::string text;
    if (isAscii(name) || !convert(name, CodePage::Utf8, CodePage::Cp936, text))
        return name;
    return text;
}

std::string pathOfText(const std::string& folder, const std::string& text) {
    const std::string in = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    const std::string named = in + diskName(text);
    if (named != in + text && !present(named) && present(in + text))
        return in + text;
    return named;
}

std::u16string widePath(const std::string& path) {
    std::u16string wide;
    if (!toUtf16(path.data(), path.size(), CodePage::Utf8, wide))
        toUtf16(path.data(), path.size(), CodePage::Cp936, wide);
    return wide;
}

std::string diskPath(const std::u16string& path) {
    std::string utf8, codePage;
    fromUtf16(path.data(), path.size(), CodePage::Utf8, utf8);
    if (!present(utf8) && fromUtf16(path.data(), path.size(), CodePage::Cp936, codePage) && codePage != utf8 &&
        present(codePage))
        return codePage;
    return utf8;
}

}  // namespace plat
