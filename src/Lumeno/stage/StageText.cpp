/*
 * Words the notice for a failed MP3 write and cuts code page 936 text to fit fixed-size fields.
 */
#include "stage/StageText.h"

#include "platform/FileName.h"

#include <cstring>

namespace stagetext {

std::string mp3NotWrittenText(const std::string& mp3Path) {
    return "录音没有转换为MP3：无法写入 " + plat::textOfDiskName(mp3Path) + "，磁盘可能已满或只读。";
}

size_t wholeCharacters(const std::string& text, size_t limit) {
    size_t at = 0;
    while (at < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[at]);
        // A lead byte that ends the text counts as one byte. Two two-byte characters under a limit
        // of 3 give 2.
        const size_t width = b >= 0x81 && b <= 0xFE && at + 1 < text.size() ? 2 : 1;
        if (at + width > limit)
            break;
        at += width;
    }
    return at;
}

void copyCut(char* field, size_t size, const std::string& text) {
    if (size == 0)
        return;
    std::memset(field, 0, size);
    const size_t n = wholeCharacters(text, size - 1);
    std::memcpy(field, text.data(), n);
}

}  // namespace stagetext
