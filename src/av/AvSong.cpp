// The facade's song record and song loading: the sound module reads the
// song's data, the facade keeps its own copy, and the song player is
// prepared with the accompaniment and the clip bounds.
#include "AvImpl.h"
#include "AvLog.h"
#include "SongCopy.h"
#include "sonmod/PartGrade.h"
#include "sonmod/PartPlayer.h"

#include <algorithm>

namespace Av {

namespace {

constexpr int kWholeSong = -1;  // evaluation start and end: no bounds

// The clip bounds are seconds within the song; the grade part takes its
// evaluation window in milliseconds of song time.
int evaluationMsOfClipSeconds(unsigned seconds) { return static_cast<int>(seconds) * 1000; }

std::string withSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace

void CAvImpl::clearSongInfo() {
    AV_LOG(AV_TAG, "clearSongInfo");
    releaseSongInfo(&song_);
}

SongInfo* CAvImpl::getSongInfo() { return &song_; }

bool CAvImpl::loadSong(const std::string& songDataFile, const std::string& songFile, int songType,
                       int* outDuration, bool loop, unsigned clipStart, unsigned clipEnd) {
    AV_LOG(AV_TAG, "loadSong");
    if (!guards("load song", {audioOk(), sound_ != nullptr}))
        return false;
    if (listener_)
        listener_->onLoadSong();
    releaseSongInfo(&song_);
    IPartGrade* grade = sound_->GetPartGrade();
    SongInfo* loaded = nullptr;
    const std::string dataFile = withSlashes(songDataFile);
    if (!grade || grade->LoadLyricAndFto(dataFile.c_str(), &loaded) == -1 || !loaded) {
        AV_LOG(ERROR_AV_TAG, "ERROR:load lyric and fto error.");
        return false;
    }
    if (!copySongInfo(loaded, &song_))
        AV_LOG(ERROR_AV_TAG, "song info copy error");
    const std::string file = withSlashes(songFile);
    IPartPlayerBase* player = sound_->GetPartPlayerBase();
    int prepared = -1;
    if (clipEnd != 0 && clipStart < loaded->value && clipEnd < loaded->value) {
        if (player)
            prepared = player->PreparePlaySong(file.c_str(), songType, loop, static_cast<float>(clipStart),
                                               static_cast<float>(clipEnd));
        grade->SetEvaluateStartTime(evaluationMsOfClipSeconds(clipStart));
        grade->SetEvaluateEndTime(evaluationMsOfClipSeconds(clipEnd));
    } else {
        if (player)
            prepared = player->PreparePlaySong(file.c_str(), songType, false, 0.0f, 0.0f);
        grade->SetEvaluateStartTime(kWholeSong);
        grade->SetEvaluateEndTime(kWholeSong);
    }
    if (loop && prepared == -1)
        AV_LOG(ERROR_AV_TAG, "Prepare Play Song error.");
    if (prepared != 0)
        AV_LOG(ERROR_AV_TAG, "the song player cannot open ", file, ": ", prepared);
    const double seconds = player ? player->GetDuration() : 0.0;
    song_.value = seconds > 0.0 ? static_cast<uint32_t>(seconds) : 0;
    // A song the player could not open has no length: the program then
    // says that no decoder plays it, rather than failing it as a bad file
    // once it is to be sung.
    if (song_.value == 0 && prepared == 0)
        song_.value = song_.end / 1000;
    if (outDuration)
        *outDuration = static_cast<int>(song_.value);
    return true;
}

}  // namespace Av
