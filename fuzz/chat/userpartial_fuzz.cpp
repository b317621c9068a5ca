// The user's settings file: any content read by both settings objects, then
// a save of each and a fresh read of what was saved must give the saved
// values back, whatever else the file held.
#include "chat/ChatSet.h"
#include "chat/SpeakerSet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A folder of the run's own, removed when the run ends.
struct RunFolder {
    RunFolder()
        : path((std::filesystem::temp_directory_path() / ("lumeno_userpartial_" + std::to_string(getpid())))
                   .string()) {
        std::filesystem::create_directories(path);
    }
    ~RunFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

const std::string& partialPath() {
    static const RunFolder folder;
    static const std::string path = folder.path + "/user_partial.xml";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = partialPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CSpeakerSet speaker;
    CChatSet chat;
    speaker.loadUserPartial(path);
    chat.loadUserPartial(path);
    const bool flip = size % 2 == 0;
    const std::string reply = size > 3 ? std::string(reinterpret_cast<const char*>(data), 3) : "ok";
    const std::string replyText(reply.c_str());  // up to a zero byte, as the window hands it
    if (chat.saveUserPartial(flip, !flip, flip, !flip, flip, replyText) != 0 ||
        speaker.saveUserPartial(!flip) != 0)
        std::abort();
    CChatSet again;
    CSpeakerSet voice;
    again.loadUserPartial(path);
    voice.loadUserPartial(path);
    if (again.showPublic() != flip || again.showPrivate() == flip || again.showInRoom() != flip ||
        again.showGift() == flip || again.autoReply() != flip || voice.voiceOn() == flip)
        std::abort();
    return 0;
}
