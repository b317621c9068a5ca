// The total grade of the song being sung: the lyrics put away, the score
// sent by the client that owns the queue entry, which also records the song
// in update_song.ini and, with the debug switch, names the recording and
// appends it to RecordLog.log.
#include "stage/StateStageSing.h"

#include "stage/LocalClock.h"

#include "common/AppContext.h"
#include "common/RendererModule.h"
#include "base/LogMgr.h"
#include "store/GameInfo.h"

#include "platform/CodePage.h"
#include "platform/FileName.h"
#include "platform/Path.h"
#include "platform/Profile.h"

#include <cstdio>
#include <fcntl.h>

namespace {

constexpr char kLastSongSection[] = "LASTSONG";
constexpr char kRecording[] = "TaviMic.wav";
constexpr char kRecordLog[] = "RecordLog.log";
constexpr char kNotInFileNames[] = "\\/:*?\"<>|";

std::string recordFolder() {
    std::string out;
    if (CAppContext* app = CAppContext::existing())
        plat::fromUtf16(app->media.DirUserRecord.data(), app->media.DirUserRecord.size(), plat::CodePage::Cp936,
                        out);
    return out;
}

std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// The song name as a profile value: ';' would start a comment and a line end
// a new line, so each becomes '_'.
std::string profileValue(std::string name) {
    for (char& c : name)
        if (c == ';' || c == '\r' || c == '\n')
            c = '_';
    return name;
}

// What the user's folders did not take (full, or read-only) is told once per
// run and kind, in one line of the chat, and logged every time.
constexpr char kResultNotSaved[] = "演唱成绩没有保存：无法写入 ";
constexpr char kLogNotSaved[] = "日志没有保存：无法写入 ";
constexpr char kDiskFullOrReadOnly[] = "，磁盘可能已满或只读。";
bool g_resultTold = false, g_logTold = false;  // main thread

// Moves `from` to `to` unless `to` exists (the recording keeps its name then).
void renameKeepingTarget(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        GAME_LOG(GAME_TAG, "the recording keeps its name: ", errno);
}

}  // namespace

void CStateStageSing::tellUnwrittenOnce(bool& told, const char* what, const std::string& path) {
    GAME_LOG(ERROR_GAME_TAG, "not written: ", path);
    if (!told)
        prompt("%s%s%s", what, path.c_str(), kDiskFullOrReadOnly);
    told = true;
}

void CStateStageSing::eventAvTotalGrade(intptr_t scoreAddress, intptr_t sentenceScores) {
    GAME_LOG(GAME_TAG, "CStateStageSing - eventAvTotalGrade()");
    if (IRenderer* renderer = CRendererModule::instance()->renderer) {
        renderer->PostCommand(RENDERER_CMD_DELETE_TIMER, nullptr, 0, nullptr, 0);
        renderer->PostCommand(RENDERER_CMD_HIDE, nullptr, 0, nullptr, 0);
    }
    StageBox* b = box();
    if (b && b->gui)
        b->gui->showLyricView(false);
    const auto* score = reinterpret_cast<const Net::_tNetSingScore*>(scoreAddress);
    const int32_t me = myUserId();
    // Only the entry's owner keeps it as the last song: another client's file
    // would pair that singer's name and score with its own recording, which
    // the song upload then sends together.
    if (!score || !b || !b->gameInfo || me == 0 || b->gameInfo->singerMicOrder.playerIdx != me)
        return;
    const Net::_tNetRoomPanelMicOrderInfo& entry = b->gameInfo->singerMicOrder;
    if (b->net) {
        b->net->sendRoomScore(score);
        static const std::vector<int16_t> kNone;
        const auto* list = reinterpret_cast<const std::vector<int16_t>*>(sentenceScores);
        b->net->singerScores(entry.songId, list ? *list : kNone);
    }

    const std::string folder = recordFolder();
    const int32_t total = score->values[0];
    const std::string scoreText = std::to_string(total);
    const std::string ini = inFolder(folder, "update_song.ini");
    if (!plat::writeProfileString(ini, kLastSongSection, "NAME", profileValue(entry.songName)) ||
        !plat::writeProfileString(ini, kLastSongSection, "SCORE", scoreText))
        tellUnwrittenOnce(g_resultTold, kResultNotSaved, ini);
    const std::string logFailure = logFileFailureOf(g_pLogMgr_lm);
    if (!logFailure.empty())
        tellUnwrittenOnce(g_logTold, kLogNotSaved, logFailure);

    CAppContext* app = CAppContext::existing();
    if (!app || !app->config.openDebug)
        return;
    const std::tm now = stageclock::localNow();
    char clock[32];
    std::snprintf(clock, sizeof clock, "_%02u-%02u-%02u", static_cast<unsigned>(now.tm_hour),
                  static_cast<unsigned>(now.tm_min), static_cast<unsigned>(now.tm_sec));
    const std::string source = inFolder(folder, kRecording);
    const std::string target = inFolder(folder, plat::diskName(entry.songName + "_" + scoreText + clock + ".wav"));
    if (entry.songName.find_first_of(kNotInFileNames) == std::string::npos && plat::fileExists(source))
        renameKeepingTarget(source, target);

    // The line is written as bytes (code page 936, CR LF): no locale is
    // involved, so nothing else of the process changes with it.
    const std::string recordLog = inFolder(folder, kRecordLog);
    std::FILE* log = std::fopen(recordLog.c_str(), "ab");
    bool logged = log != nullptr;
    if (log) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%02u:%02u:%02u] ", static_cast<unsigned>(now.tm_hour),
                      static_cast<unsigned>(now.tm_min), static_cast<unsigned>(now.tm_sec));
        const std::string line = std::string(stamp) + "歌曲：" + entry.songName + " 得分：" + scoreText + "\r\n";
        logged = std::fwrite(line.data(), 1, line.size(), log) == line.size() && std::fflush(log) == 0;
        logged = std::fclose(log) == 0 && logged;
    }
    if (!logged)
        GAME_LOG(ERROR_GAME_TAG, "not written: ", recordLog);
}
