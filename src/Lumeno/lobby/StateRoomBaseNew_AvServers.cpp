// The room's A/V servers: the loss samples of the server in use, the
// automatic switch they lead to, the user's own choice, a new list from the
// servers, the relayed loss of the singer and the host-microphone holder,
// and the network statistics report.
#include "lobby/StateRoomBaseNew.h"

#include "common/AppContext.h"
#include "common/HostExchange.h"
#include "chat/Chat.h"
#include "machine/BoxGui.h"
#include "lobby/RoomPeople.h"
#include "machine/GameServices.h"
#include "newdownloader/IManager.h"
#include "store/GameInfo.h"

#include "base/Base64.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// The statistics service's page on the configured host.
constexpr char kStatisticsPage[] = "/GetMaiMData.aspx";
// The report and its request body each fit a 1024-byte text buffer.
constexpr size_t kReportLimit = 1023;
constexpr char kBodyPrefix[] = "szData=";

// currentAvServerAddress returns a reference, so its no-server case needs a string that outlives
// the call. This function-local static serves as that string.
const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

// Quality classes of a loss percentage: 3 good, 2 fair, 1 poor.
int32_t lossClass(int32_t loss) { return loss <= 10 ? 3 : loss <= 20 ? 2 : 1; }

std::string dotted(const uint8_t (&a)[4]) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
    return text;
}

// `text` XML-escaped, as much of it as fits `room` bytes, cut on whole
// characters (two bytes for a code-page lead byte) and whole entities.
std::string escapedWithin(const std::string& text, size_t room) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A lead byte counts as two bytes when another byte follows it. At the end of the text it
        // is taken alone, so substr and the step of i stay inside the string.
        size_t n = c >= 0x81 && c <= 0xFE && i + 1 < text.size() ? 2 : 1;
        std::string piece;
        switch (c) {
            case '&': piece = "&amp;"; break;
            case '<': piece = "&lt;"; break;
            case '>': piece = "&gt;"; break;
            case '"': piece = "&quot;"; break;
            case '\'': piece = "&apos;"; break;
            default: piece = text.substr(i, n);
        }
        // Stopping at the first piece that does not fit keeps the result a plain prefix of the
        // text. With room 6, "ab&c" gives "ab": the entity would bring the length to 7, and the
        // shorter "c" after it is not tried.
        if (out.size() + piece.size() > room)
            break;
        out += piece;
        i += n;
    }
    return out;
}

}  // namespace

// ---- the server in use ------------------------------------------------------------

const std::string& CStateRoomBaseNew::currentAvServerAddress() const {
    // An index below 0 or past the end means that no server is in use. The sign is tested first
    // because the cast would turn a negative index into a huge one. The returned reference points
    // into m_vecAvServer, so a caller that changes the list must copy the text first.
    if (m_nCurAvServer < 0 || static_cast<size_t>(m_nCurAvServer) >= m_vecAvServer.size())
        return emptyText();
    return m_vecAvServer[m_nCurAvServer].address;
}

uint16_t CStateRoomBaseNew::currentAvServerPort() const {
    if (m_nCurAvServer < 0 || static_cast<size_t>(m_nCurAvServer) >= m_vecAvServer.size())
        return 0;
    return m_vecAvServer[m_nCurAvServer].port;
}

// Tells the stage window and the host helper which server is in use. Both get m_nCurAvServer, so a
// caller must set the new index before calling this.
void CStateRoomBaseNew::announceAvServer() {
    GameBox* b = box();
    if (!b)
        return;
    if (IGuiStage* stage = boxgui::form(b, &IGuiApplication::getStage))
        stage->selectAvServer(m_nCurAvServer);
    postHostMessage(b->hostHelp.get(), HOST_MSG_AV_SERVER_INDEX, &m_nCurAvServer);
}

// The three lists are emptied together, so one acceptable reading on one path also ends the runs
// of bad readings on the others.
void CStateRoomBaseNew::clearLossSamples() {
    m_vecUpLoss.clear();
    m_vecSingerLoss.clear();
    m_vecVjLoss.clear();
}

// ---- the automatic switch ---------------------------------------------------------

void CStateRoomBaseNew::switchAvServer(std::vector<int32_t>& samples, int32_t loss) {
    // While the hold is not zero, readings are dropped before they are stored, so none gathered
    // during the hold count towards a later switch.
    GameBox* b = box();
    if (!b || b->avSwitchHoldMs != 0)
        return;
    const CGameInfo* store = b->gameInfo.get();
    // Without the game info, a loss above 10 counts as bad and three bad readings in a row are
    // needed.
    const int32_t threshold = store ? store->avLossThreshold : 10;
    const size_t needed = store ? static_cast<size_t>(store->avBadSamples) : 3;
    // Callers may pass a difference of two measurements, which can be negative. A value outside 0
    // to 100 is taken as 0, which under the default threshold ends the run of bad readings.
    if (loss < 0 || loss > 100)
        loss = 0;
    if (loss > threshold) {
        samples.push_back(loss);
    } else {
        clearLossSamples();
        return;
    }
    // The switch waits until the run is long enough. A needed count of 0 acts like 1, because the
    // reading just added is already in the list.
    if (samples.empty() || samples.size() < needed)
        return;

    // The average is a whole number with the fraction cut off: readings 12, 15 and 19 sum to 46
    // and give 15.
    int64_t sum = 0;
    for (int32_t s : samples)
        sum += s;
    // The average is stored under the server's index before the next server is chosen, so the size
    // comparison below already counts the server in use. With three servers the first two averages
    // each lead on to the next server in the list, and the third leads to the judgement.
    m_mapAvServerLoss[m_nCurAvServer] = static_cast<int32_t>(sum / static_cast<int64_t>(samples.size()));

    int32_t next = m_nCurAvServer;
    if (!m_vecAvServer.empty() && m_mapAvServerLoss.size() < m_vecAvServer.size()) {
        // Every server has its turn, in list order, before a judgement.
        next = (m_nCurAvServer + 1) % static_cast<int32_t>(m_vecAvServer.size());
    } else {
        // The best server other than the one in use; of equal averages the
        // higher index.
        std::map<int32_t, int32_t> byLoss;
        // Turning the map round sorts it by average. With averages 14, 22 and 17 for servers 0, 1
        // and 2, the order is 0, 2, 1. If server 2 is in use, 0 is chosen; if server 0 is in use,
        // it is passed over and 2 is chosen.
        for (const auto& [index, average] : m_mapAvServerLoss)
            byLoss[average] = index;
        auto best = byLoss.begin();
        if (best != byLoss.end() && best->second == m_nCurAvServer)
            ++best;
        // When the server in use is the sole entry, best has reached the end and next keeps the
        // current index, so no switch follows.
        if (best != byLoss.end())
            next = best->second;
        // The hold starts after a judgement, even one that finds no other server, but not after a
        // step of the rotation. Clearing the averages makes the next round measure the servers
        // afresh.
        b->avSwitchHoldMs = store ? static_cast<uint32_t>(store->avHoldAfterAuto) : 600000u;
        m_mapAvServerLoss.clear();
    }

    // A server outside the list is none: nothing is switched to it.
    if (next != m_nCurAvServer && next >= 0 && static_cast<size_t>(next) < m_vecAvServer.size()) {
        // The index must change before announceAvServer, which reads it from the member.
        m_nCurAvServer = next;
        announceAvServer();
        const Av::AvServerItem& server = m_vecAvServer[next];
        GAME_LOG(GAME_TAG, "CStateRoomBaseNew::switchAvServer ip=", server.address, " port=", server.port);
        // The cast keeps the 16 bits of the port but may change its sign: port 40000 is passed as
        // -25536.
        if (b->av)
            b->av->switchAvServer(server.address, static_cast<short>(server.port));
    }
    // The run starts again whether or not a switch took place, so readings from the old server do
    // not count against the new one. The samples parameter refers to one of the lists emptied
    // here, so it must not be read afterwards.
    clearLossSamples();
}

// ---- the user's choice ------------------------------------------------------------

void CStateRoomBaseNew::eventGuiOnAvServItemClicked(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_vecAvServer.size())
        return;
    GameBox* b = box();
    m_nCurAvServer = index;
    // The hold keeps the automatic switch from overriding the user's choice at once. It has its
    // own setting, separate from the hold after an automatic judgement.
    if (b)
        b->avSwitchHoldMs = b->gameInfo ? static_cast<uint32_t>(b->gameInfo->avHoldAfterManual) : 600000u;
    // A choice by hand breaks off the rotation, so the averages gathered for it are dropped.
    m_mapAvServerLoss.clear();
    const Av::AvServerItem& server = m_vecAvServer[index];
    GAME_LOG(GAME_TAG, "CStateRoomBaseNew::eventGuiOnAvServItemClicked ip=", server.address,
             " port=", server.port);
    // The windows hear of the choice after the A/V module has returned true, whereas the automatic
    // switch announces first and then calls the module.
    if (!b || !b->av || !b->av->switchAvServer(server.address, static_cast<short>(server.port)))
        return;
    announceAvServer();
}

// ---- a new list -------------------------------------------------------------------

void CStateRoomBaseNew::replaceAvServerList(const std::vector<Net::_tNetAvServerInfo>& servers) {
    // An empty list leaves the present servers and the index as they are. It also guarantees that
    // element 0 exists when it is read below.
    if (servers.empty())
        return;
    // The address is copied, not held by reference, because clearing the list destroys the string
    // it would refer to.
    const std::string oldAddress = currentAvServerAddress();
    const uint16_t oldPort = currentAvServerPort();
    m_vecAvServer.clear();
    for (const Net::_tNetAvServerInfo& s : servers)
        m_vecAvServer.push_back(Av::AvServerItem{s.address, s.port});
    // The averages are keyed by position in the old list and would be credited to the wrong
    // servers in the new one.
    m_mapAvServerLoss.clear();
    m_nCurAvServer = 0;
    // Address and port are compared, not the index. If the user was on the third server and the
    // same list arrives again, the first server takes over and this counts as a change; if the
    // first was already in use, it does not.
    m_bAvServerChanged = m_vecAvServer[0].address != oldAddress || m_vecAvServer[0].port != oldPort;
}

void CStateRoomBaseNew::reenterAvRoomOnNewServer(const std::vector<Net::_tNetAvServerInfo>& servers,
                                                 VjMachine* vjMachine) {
    // The flag comes from replaceAvServerList, which must run first. When the server is unchanged,
    // the room is not entered again and neither state machine is told of the list.
    if (!m_bAvServerChanged)
        return;
    GameBox* b = box();
    const Net::_tNetPlayerInfo me = rooms::myPlayer(b);
    const int video = setupVideoDeviceIndex();
    if (b && b->av)
        b->av->updateAVIpPortAndEnterRoom(currentAvServerAddress(), static_cast<short>(currentAvServerPort()),
                                          me.playerIdx, video);
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventNetOnUpdateAVIpAndPort(servers); });
    StateMachine::forward(vjMachine, [&](CStateVj& s) { s.eventNetOnUpdateAVIpAndPort(servers); });
}

// ---- the loss relayed by the server -----------------------------------------------

void CStateRoomBaseNew::eventNetBroadcastLossRate(int32_t userIdx, int32_t upLoss) {
    GameBox* b = box();
    if (!b || b->avSwitchHoldMs != 0)
        return;
    const int32_t me = rooms::myPlayer(b).playerIdx;
    // A relayed report about this player says nothing about the receiving side, so it is ignored.
    if (userIdx == me)
        return;
    const CGameInfo* store = b->gameInfo.get();
    // Index 0 stands for nobody, which is why the comparisons below also require a nonzero index.
    const int32_t singer = store ? store->singerMicOrder.playerIdx : 0;
    const Net::_tNetPlayerInfo* vj =
        store && store->netGameInfo ? store->netGameInfo->getMicPlayerInfo() : nullptr;
    const int32_t holder = vj ? vj->playerIdx : 0;
    // The singer and the holder measure their own upstream loss.
    if (me != 0 && (me == singer || me == holder))
        return;
    const int8_t up = static_cast<int8_t>(upLoss);
    int8_t myUp = 0, total = 0;
    int16_t speed = 0;
    if (userIdx != 0 && userIdx == singer) {
        if (b->av)
            b->av->GetNetRate(&myUp, &total, &speed);
        // The total loss covers the sender's way up and this machine's way down, so taking off the
        // relayed part leaves the downstream loss. A total of 25 with 8 relayed gives 17, a bad
        // reading under the default threshold; a total of 5 gives -3, which switchAvServer takes
        // as 0.
        const int32_t down = total - up;
        GAME_LOG(GAME_TAG, "CStateRoomBaseNew::eventNetBroadcastLossRate player_idx=", userIdx,
                 " uploss=", static_cast<int>(up), " total_loss=", static_cast<int>(total), " down_loss=", down);
        switchAvServer(m_vecSingerLoss, down);
    } else if (userIdx != 0 && userIdx == holder) {
        if (b->av)
            b->av->GetVjNetRate(&myUp, &total, &speed);
        const int32_t down = total - up;
        GAME_LOG(GAME_TAG, "CStateRoomBaseNew::eventNetBroadcastLossRate vj player_idx=", userIdx,
                 " uploss=", static_cast<int>(up), " total_loss=", static_cast<int>(total), " down_loss=", down);
        // The holder's readings go into a list of their own, so a run about the singer and one
        // about the holder are not added together.
        switchAvServer(m_vecVjLoss, down);
    }
}

// ---- the statistics report --------------------------------------------------------

void CStateRoomBaseNew::eventNetSetMissionReward2(const Net::_tNetMachineReport& report) {
    reportNetStatistics(report);
}

// Returns false when the current server cannot be written as four numbers. By then the other
// fields of out are already filled, so a caller must go by the result and not by the contents.
bool CStateRoomBaseNew::makeNetStatistics(const Net::_tNetMachineReport& report, NetStatistics& out) const {
    const GameBox* b = box();
    out = NetStatistics{};
    out.userIdx = report.playerIdx;
    out.roomIdx = report.roomIdx;
    out.cpuMachine = static_cast<int8_t>(report.machineByte1);
    out.cpuProgram = static_cast<int8_t>(report.machineByte2);
    out.memoryMb = report.machineValue;
    out.memoryLoad = static_cast<int8_t>(report.machineByte3);
    out.memoryProgram = static_cast<int8_t>(report.machineByte4);
    out.hardware = report.text;
    if (b && b->av)
        b->av->GetNetRate(&out.upLoss, &out.downLoss, &out.speed);
    // The ratio becomes a whole percentage with the fraction cut off: 0.256 gives 25.
    if (b && b->gameInfo)
        out.totalLoss = static_cast<int8_t>(static_cast<int>(b->gameInfo->lossRatio * 100.0));

    // The server in use as four numbers; a text that is no dotted quad
    // leaves the report out altogether.
    const std::string& address = currentAvServerAddress();
    size_t dots = 0;
    for (char c : address)
        dots += c == '.';
    if (address.empty() || dots < 3)
        return false;
    size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        out.avServer[part] = static_cast<uint8_t>(std::atoi(address.c_str() + start));
        start = address.find('.', start);
        if (start == std::string::npos)
            break;
        ++start;
    }
    return true;
}

std::string CStateRoomBaseNew::NetStatistics::userText() const {
    char text[1024];
    std::snprintf(
        text, sizeof text,
        "下行丢包率:%d%% 总丢包率:%d%% 网络速度:%d毫秒数\r\nCPU使用量:%d%% CPU游戏占用量:%d%%内存大小:%dMb "
        "内存游戏使用:%d%% 内存总消耗:%d%%",
        downLoss, totalLoss, speed, cpuMachine, cpuProgram, memoryMb, memoryProgram, memoryLoad);
    return text;
}

// The hardware text is the one free text in the report, so it alone is escaped and shortened. The
// head and the closing tags are added whole, which keeps the XML closed however long that text is.
std::string CStateRoomBaseNew::NetStatistics::xmlReport() const {
    char head[512];
    std::snprintf(
        head, sizeof head,
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><info><uidx>%d</uidx><lossd>%d</lossd><nets>%d</nets>"
        "<platid>20101228</platid><platname>Lumeno</platname><rip>%s</rip><tip>%s</tip><rid>%d</rid>"
        "<hardw>",
        userIdx, upLoss, speed, dotted(client).c_str(), dotted(avServer).c_str(), roomIdx);
    static const char tail[] = "</hardw></info>";
    // The body is the prefix and the report in Base64: 4 characters for
    // every 3 bytes, so the report keeps within what both limits allow.
    const size_t bodyBytes = (kReportLimit - (sizeof kBodyPrefix - 1)) / 4 * 3;
    // The prefix takes 7 of the 1023 bytes. The 1016 left hold 254 groups of four characters, so
    // the report may have 762 bytes, and this is the smaller of the two limits.
    const size_t limit = std::min(kReportLimit, bodyBytes);
    const size_t fixed = std::strlen(head) + sizeof tail - 1;
    // The sizes are unsigned, so the comparison must come before the subtraction; otherwise a head
    // longer than the limit would give a huge room instead of 0.
    return head + escapedWithin(hardware, limit > fixed ? limit - fixed : 0) + tail;
}

// The letters are case-sensitive keys: C and c are the machine's and the program's processor load,
// R is the memory size and r the program's share of it. The text ends with a space.
std::string CStateRoomBaseNew::NetStatistics::shortText() const {
    char text[256];
    std::snprintf(text, sizeof text, "U%d D%d A%d N%d C%d c%d R%d r%d L%d ", upLoss, downLoss, totalLoss, speed,
                  cpuMachine, cpuProgram, memoryMb, memoryProgram, memoryLoad);
    return text;
}

void CStateRoomBaseNew::reportNetStatistics(const Net::_tNetMachineReport& report) {
    NetStatistics stats;
    // Without a usable server address nothing is displayed or sent.
    if (!makeNetStatistics(report, stats))
        return;
    const GameBox* b = box();
    // The player's own figures take the same path as a statistics message from the server. A loss
    // of 8 becomes class 3 and a loss of 15 class 2.
    eventNetNetStatisticsMsg(rooms::myPlayer(b).playerIdx, lossClass(stats.upLoss), lossClass(stats.downLoss),
                             stats.userText());

    const std::string body = kBodyPrefix + CBase64::encode(stats.xmlReport());
    CAppContext* app = CAppContext::existing();
    // An empty host setting turns off the upload, while the short text below still goes out over
    // the room connection.
    if (m_pDownloadMgr && app && !app->config.NetStatistics.empty())
        m_pDownloadMgr->createTask("http://" + app->config.NetStatistics + kStatisticsPage, nullptr, 0,
                                   body.c_str(), static_cast<int>(body.size()), 1);
    if (b && b->net)
        b->net->sendPcData(stats.shortText());
}

// ---- texts of the server ----------------------------------------------------------

void CStateRoomBaseNew::showNetStatistics(int32_t userIdx, int32_t upClass, int32_t downClass,
                                          const std::string& text, bool onHostVideo) {
    const GameBox* b = box();
    // A class outside 1 to 3 is shown as 0. The stage gets the classes unchanged, so it has to
    // deal with other values itself.
    auto shown = [](int32_t c) { return c >= 1 && c <= 3 ? c : 0; };
    // The frame bar is updated when upClass is 0, and shows the downstream class. Results of
    // lossClass start at 1, so the player's own report passes this branch by.
    if (upClass == 0)
        if (IGuiFrameBar* bar = boxgui::form(b, &IGuiApplication::getFrameBar))
            bar->setNetQuality(shown(downClass), text.c_str());
    StateMachine::forward(m_pStageMachine,
                          [&](CStateStage& s) { s.eventNetNetStatisticsMsg(userIdx, upClass, downClass, text); });
    if (onHostVideo)
        if (IGuiMasterVideo* video = boxgui::form(b, &IGuiApplication::getMasterVideo))
            video->setNetQuality(userIdx, shown(upClass), text.c_str());
}

// ---- the A/V module's reports -----------------------------------------------------

void CStateRoomBaseNew::forwardRecvUserData(intptr_t block, intptr_t length) {
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventAvRecvUserData(block, length); });
}

void CStateRoomBaseNew::forwardRealtimeGrade(intptr_t first, intptr_t record) {
    // The stage's handler takes a third argument, which is fixed at 1 on this path.
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventAvRealtimeGrade(first, record, 1); });
}

void CStateRoomBaseNew::forwardSentenceGrade(intptr_t record) {
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventAvSentenceGrade(record); });
}

void CStateRoomBaseNew::forwardTotalGrade(intptr_t score, intptr_t record) {
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventAvTotalGrade(score, record); });
}

void CStateRoomBaseNew::showAudioCaptureState(bool failed) {
    const GameBox* b = box();
    // The notice is for the player who is singing; for others a change in audio capture is passed
    // over silently.
    if (!rooms::iAmSinger(b) || !b->chat)
        return;
    b->chat->showPromptInfo(0, 0, 2, "%s",
                            failed ? "音频数据采集异常，请检查输入设备是否正常！" : "音频数据采集恢复！");
}

void CStateRoomBaseNew::forwardStageClicked7(int a, int c2, int c3) {
    StateMachine::forward(m_pStageMachine, [&](CStateStage& s) { s.eventGuiStageOnClicked7(a, c2, c3); });
}

// ---- the A/V path's events, alike in both room kinds ----

void CStateRoomBaseNew::eventAvAudioCaptureState(bool failed) { showAudioCaptureState(failed); }

void CStateRoomBaseNew::eventAvRealtimeGrade(intptr_t first, intptr_t record) {
    forwardRealtimeGrade(first, record);
}

void CStateRoomBaseNew::eventAvRecvUserData(intptr_t block, intptr_t length) {
    forwardRecvUserData(block, length);
}

void CStateRoomBaseNew::eventAvSentenceGrade(intptr_t record) { forwardSentenceGrade(record); }

void CStateRoomBaseNew::eventAvTotalGrade(intptr_t score, intptr_t record) { forwardTotalGrade(score, record); }

void CStateRoomBaseNew::eventGuiStageOnClicked7(int a, int b, int c) { forwardStageClicked7(a, b, c); }

// The order matters: the first call sets the current server and the change flag, and the second
// reads both.
void CStateRoomBaseNew::eventNetOnUpdateAVIpAndPort(const std::vector<Net::_tNetAvServerInfo>& servers) {
    replaceAvServerList(servers);
    reenterAvRoomOnNewServer(servers, vjMachine());
}

void CStateRoomBaseNew::eventNetNetStatisticsMsg(int32_t userIdx, int32_t upClass, int32_t downClass,
                                                 const std::string& text) {
    // The kind of room decides whether the figures also appear on the host video window.
    showNetStatistics(userIdx, upClass, downClass, text, kind().statisticsOnHostVideo);
}
