// avhub_peer <relay port> <room> <own index> <microphone WAV> <output WAV> <seconds>:
// a second client for the end-to-end test. It enters the room on the relay
// at 127.0.0.1 through the facade's library, takes the singer window as VJ1
// (its microphone, the WAV file, is sent), sends the user-data value 4242,
// and pumps the facade for the given seconds before it leaves.
#include "av/IAv.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

// libx265 3.5 (under the codec factory that codes this client's camera)
// keeps some of what x265_encoder_open allocates past x265_encoder_close:
// its leaks, which the leak checker is not to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv) {
    if (argc != 7)
        return 2;
    const short port = static_cast<short>(std::atoi(argv[1]));
    const int room = std::atoi(argv[2]), own = std::atoi(argv[3]);
    const double seconds = std::atof(argv[6]);
    ::setenv("LUMENO_AUDIO", "file", 1);
    ::setenv("LUMENO_AUDIO_IN", argv[4], 1);
    ::setenv("LUMENO_AUDIO_OUT", argv[5], 1);
    ::setenv("LUMENO_AUDIO_PACE", "realtime", 1);

    Av::IAvListener listener;
    Av::IAv* av = Av::createAv(&listener);
    if (!av)
        return 3;
    int block[Av::kAvBlockWords] = {0, 176, 144};
    block[7] = 16000;  // the rate at which the transport takes audio
    av->setVideoSize(false, block, block, block);
    av->switchAvServer("127.0.0.1", port);
    const Av::AvRoomEntry info{room, own, 0};
    av->enterRoomWithInfo(info);
    int result = 0;
    if (!av->isInRoom() || !av->openVj1(own)) {
        result = 4;
    } else {
        const int value[3] = {12, 1001, 4242};
        av->sendUserData(value, sizeof value);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            av->update(16);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        av->leaveRoom();
    }
    Av::destroyAv(av);
    return result;
}
