// The A/V servers handed to the main program, the network statistics other
// users' machines send, their loss rates, this client's machine report, and
// the room's dice, game and KTV events.
#include "LobbyCommon.h"
#include "MachineInfo.h"
#include "NetThings_Rest.h"
#include "Wirekit/RequestBase.h"

#include <cctype>
#include <cstring>
#include <cstdio>

namespace ac {
namespace rest {

using namespace lobby::detail;

namespace {

// The handlers that test this read their parameters first and drop the event afterwards when it is
// false.
bool TokenRoom() { return GetRequestInstance().IsTokenLoginRoom(); }

// A byte list of the block: its count and its bytes in place (null when
// the block ends first).
const uint8_t* ByteList(CParamManage* p, int32_t& count) {
    // Set first so that each early return leaves a count of 0 beside the null pointer.
    count = 0;
    if (!p)
        return nullptr;
    int32_t n = p->ReadInt();
    if (n <= 0)
        return nullptr;
    // The sender's count is not taken on trust: with 10 announced and 4 bytes left, the list is 4
    // long.
    if (p->Capacity() && static_cast<uint32_t>(n) > p->Left())
        n = static_cast<int32_t>(p->Left());
    // The cursor is kept before Read, which with no target only moves past the bytes, so that
    // later reads start behind the list. The pointer leads into the block itself and is good only
    // as long as the block is.
    const uint8_t* at = p->Cursor();
    p->Read(nullptr, 1, static_cast<uint32_t>(n));
    count = n;
    return at;
}

// The fields of a statistics text.
struct Statistics {
    // The zeros matter: a value whose letter is absent from the text is reported as 0.
    int8_t down = 0, total = 0, up = 0;
    int32_t delay = 0;
    int8_t cpu = 0, cpuGame = 0;
    int32_t memory = 0;
    int8_t memoryGame = 0, memoryTotal = 0;
};

// Reads items made of a letter, digits and a space, in any order: "D5 A7 N120 " gives down 5,
// total 7 and delay 120. Unknown characters are skipped, and a repeated letter overwrites the
// earlier value.
Statistics Parse(const std::string& text) {
    Statistics s;
    size_t i = 0;
    while (i < text.size()) {
        const char letter = text[i++];
        // strchr also matches the string's closing NUL, so a zero byte in the text has to be
        // turned away separately.
        if (!std::strchr("DAUNCcRrL", letter) || letter == 0)
            continue;
        size_t j = i;
        long value = 0;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            value = value * 10 + (text[j] - '0');
            if (value > 0x7fffffff)
                value = 0x7fffffff;
            ++j;
        }
        // A number counts only with a space behind it: "D5 " gives 5, but "D5" at the end of the
        // text gives 0, so a number cut short is not taken for a whole one.
        if (j == i || j >= text.size() || text[j] != ' ')
            value = 0;
        // Parsing resumes at the character that ended the number; a space there is skipped as no
        // known letter.
        i = j;
        switch (letter) {
            case 'D': s.down = static_cast<int8_t>(value); break;
            case 'A': s.total = static_cast<int8_t>(value); break;
            case 'U': s.up = static_cast<int8_t>(value); break;
            case 'N': s.delay = static_cast<int32_t>(value); break;
            case 'C': s.cpu = static_cast<int8_t>(value); break;
            case 'c': s.cpuGame = static_cast<int8_t>(value); break;
            case 'R': s.memory = static_cast<int32_t>(value); break;
            case 'r': s.memoryGame = static_cast<int8_t>(value); break;
            case 'L': s.memoryTotal = static_cast<int8_t>(value); break;
        }
    }
    return s;
}

// Direction 0 is a downstream report and 1 an upstream one, each with its own wording. Any other
// value reaches no listener and only leaves a log line without text.
void StatisticsStep(CBaseTransaction&, CParamManage* p) {
    const uint8_t direction = Byte(p);
    const int32_t user = Int(p);
    const std::string text = Text(p);
    const Statistics s = Parse(text);
    char line[1024] = {};
    Net::INetListener* l = L();
    if (direction == 0) {
        std::snprintf(line, sizeof(line),
                      "下行丢包率:%d%% 总丢包率:%d%% 网络速度:%d毫秒数\r\nCPU使用量:%d%% CPU游戏占用量:%d%% "
                      "内存大小:%dMb 内存游戏使用:%d%% 内存总消耗:%d%%",
                      s.down, s.total, s.delay, s.cpu, s.cpuGame, s.memory, s.memoryGame, s.memoryTotal);
        // The listener takes the upstream level first and the downstream level second. The
        // direction a report does not cover is 0, a value LossLevel never returns.
        if (l)
            l->netStatisticsMsg(user, 0, LossLevel(s.down), line);
    } else if (direction == 1) {
        // Only upstream reports update the stored loss rate.
        D().lastLossRate = s.up;
        std::snprintf(line, sizeof(line),
                      "上行丢包率:%d%% 网络速度:%d毫秒数\r\nCPU使用量:%d%% CPU游戏占用量:%d%% 内存大小:%dMb "
                      "内存游戏使用:%d%% 内存总消耗:%d%%",
                      s.up, s.delay, s.cpu, s.cpuGame, s.memory, s.memoryGame, s.memoryTotal);
        if (l)
            l->netStatisticsMsg(user, LossLevel(s.up), 0, line);
    }
    LOG_AT(LOG_INFO, "singgr mic and net info, player idx:%d, info:%s", user, line);
}

void LossRate(CBaseTransaction&, CParamManage* p) {
    const int32_t user = Int(p);
    // The byte is taken as signed, so 0xff reaches the listener as -1.
    const int32_t rate = static_cast<int8_t>(Byte(p));
    if (!TokenRoom())
        return;
    if (Net::INetListener* l = L())
        l->broadcastLossRate(user, rate);
}

// Both groups of the A/V address notice: {byte count, texts, short port}.
void AvAddress(CBaseTransaction&, CParamManage* p) {
    std::vector<std::string> groups[2];
    uint16_t ports[2] = {};
    for (int g = 0; g < 2; ++g) {
        const int count = std::min<int>(Byte(p), 6);
        for (int i = 0; i < count; ++i)
            groups[g].push_back(Text(p));
        ports[g] = static_cast<uint16_t>(Short(p));
    }
    // Both groups are read completely before the store is touched, so a notice with a zero port
    // leaves the earlier lists as they were.
    if (ports[0] == 0 || ports[1] == 0)
        return;
    CMngData& d = D();
    // Group 0 replaces avServers1 and group 1 replaces avServers2; all addresses of a group share
    // its one port.
    std::vector<wk::AvServerEntry>* lists[2] = {&d.avServers1, &d.avServers2};
    for (int g = 0; g < 2; ++g) {
        lists[g]->clear();
        for (const std::string& a : groups[g]) {
            wk::AvServerEntry e{};
            CopyField(e.address, sizeof(e.address), a.c_str(), 19);
            e.port = ports[g];
            lists[g]->push_back(e);
        }
    }
    const std::vector<wk::AvServerEntry>* chosen = nullptr;
    // The listener gets only the list that fits the net type, whereas MakeRoomInfo gives both in
    // order of preference. An unknown net type still calls the listener, with an empty list.
    switch (d.EffectiveNetType()) {
        case 0:
        case 1:
        case 3: chosen = &d.avServers1; break;
        case 2: chosen = &d.avServers2; break;
        default: break;
    }
    std::vector<Net::_tNetAvServerInfo> record;
    if (chosen)
        for (const wk::AvServerEntry& e : *chosen) {
            Net::_tNetAvServerInfo s;
            s.address = FieldText(e.address);
            s.port = e.port;
            record.push_back(s);
        }
    if (Net::INetListener* l = L())
        l->_onUpdateAVIpAndPort(record);
}

void DiceStart(CBaseTransaction&, CParamManage* p) {
    int32_t n = 0;
    const uint8_t* dice = ByteList(p, n);
    if (!TokenRoom())
        return;
    if (Net::INetListener* l = L())
        l->onDiceStart(n, dice);
}

void DiceNotice(CBaseTransaction&, CParamManage* p) {
    const int32_t user = Int(p);
    int32_t n = 0;
    const uint8_t* dice = ByteList(p, n);
    if (!TokenRoom())
        return;
    if (Net::INetListener* l = L())
        l->onDiceNotice(user, n, dice);
}

void DiceTimes(CBaseTransaction&, CParamManage* p) {
    const int32_t user = Int(p);
    const int32_t times = Int(p);
    if (!TokenRoom())
        return;
    if (Net::INetListener* l = L())
        l->onDiceTimes(user, times);
}

// The game-state text is passed on before the room login is complete too.
void GameInfo(CBaseTransaction&, CParamManage* p) {
    const int32_t value = Int(p);
    const std::string text = CountedText(p);
    if (Net::INetListener* l = L())
        l->onRecvGameInfo(value, text.c_str(), static_cast<int32_t>(text.size()));
}

void RoomGameReward(CBaseTransaction&, CParamManage* p) {
    const int32_t game = Int(p);
    const int32_t user = Int(p);
    const std::string name = CountedText(p);
    const int32_t reward = Int(p);
    if (!TokenRoom())
        return;
    UserRecord known;
    D().GetUserOrEmpty(known, user);  // read, as the room does, but not passed on
    if (Net::INetListener* l = L())
        l->broadcastRoomGameReward(game, user, name.c_str(), static_cast<int32_t>(name.size()), reward);
}

void KtvRoomInfo(CBaseTransaction&, CParamManage* p) {
    const int32_t value = Int(p);
    const int32_t state = Int(p);
    const std::string text = CountedText(p);
    if (!TokenRoom())
        return;
    if (Net::INetListener* l = L())
        l->onGetKtvRoomInfo(value, text.c_str(), static_cast<int32_t>(text.size()), state);
}

// These objects exist for their constructors, which tie each handler id to its function during
// static initialisation.
HandlerRegistrar a1(HandlerId::OnRecvPcData, &StatisticsStep);
HandlerRegistrar a2(HandlerId::OnUpLossNotice, &LossRate);
HandlerRegistrar a3(HandlerId::OnAvServerAddress, &AvAddress);
HandlerRegistrar a4(HandlerId::MachineUsageReport, &MachineReport);
HandlerRegistrar a5(HandlerId::OnDiceStart, &DiceStart);
HandlerRegistrar a6(HandlerId::OnDiceNotice, &DiceNotice);
HandlerRegistrar a7(HandlerId::OnDiceTimes, &DiceTimes);
HandlerRegistrar a8(HandlerId::OnSendGameHandle, &GameInfo);
HandlerRegistrar a9(HandlerId::OnSeabedGameRoomResult, &RoomGameReward);
HandlerRegistrar a10(HandlerId::OnGetKtvRoomInfo, &KtvRoomInfo);

}  // namespace

// A higher level means less loss, and the limits are inclusive: 10 gives 3, 11 to 20 give 2, and
// 21 gives 1.
int LossLevel(int rate) {
    if (rate <= 10)
        return 3;
    if (rate <= 20)
        return 2;
    return 1;
}

// Announces the servers one by one, each list numbered from 1: 电信1, 电信2, then 网通1.
void RoomLoginAvServers(CBaseTransaction&, CParamManage*) {
    CMngData& d = D();
    Net::INetListener* l = L();
    const struct {
        std::vector<wk::AvServerEntry>* list;
        const char* name;
    } lines[2] = {{&d.avServers1, "电信%d"}, {&d.avServers2, "网通%d"}};
    for (const auto& line : lines) {
        int number = 0;
        for (const wk::AvServerEntry& e : *line.list) {
            char name[32];
            std::snprintf(name, sizeof(name), line.name, ++number);
            const std::string address = FieldText(e.address);
            if (l)
                l->addAvServer(address, e.port, name);
        }
        // The list is emptied even without a listener, so each server is announced once, and a
        // room record built afterwards has no servers until the lists are filled again.
        line.list->clear();
    }
}

// Uses up the list RecvAvServerList stored: it is cleared at the end, so a second call without a
// new reply hands over an empty list. The log line numbers the servers from 0.
void SpeedTestAvServers(CBaseTransaction&, CParamManage*) {
    CMngData& d = D();
    std::vector<Net::_tNetSpeedTestServer> list;
    std::string text;
    int number = 0;
    for (const wk::AvServerEntry& e : d.speedTestServers) {
        Net::_tNetSpeedTestServer s;
        CopyField(s.address, sizeof(s.address), e.address, 19);
        s.port = e.port;
        list.push_back(s);
        char one[64];
        std::snprintf(one, sizeof(one), "num:%d ip:%s port:%d;", number++, s.address, s.port);
        text += one;
    }
    if (Net::INetListener* l = L())
        l->testSpeedAvServer(static_cast<int32_t>(list.size()), list);
    d.speedTestServers.clear();
    LOG_AT(LOG_INFO, "%s", text.c_str());
}

void MachineReport(CBaseTransaction&, CParamManage*) {
    CMngData& d = D();
    const CMachineInfo& m = GetMachineInfo();
    Net::_tNetMachineReport report;
    report.playerIdx = d.myUserId;
    report.roomIdx = d.roomId;
    report.machineByte1 = m.processorUsage;
    report.machineByte2 = m.spareUsage;
    report.machineValue = static_cast<int32_t>(m.memoryTotal);
    report.machineByte3 = static_cast<uint8_t>(m.memoryLoad);
    report.machineByte4 = m.spare;
    // The flag works once: the stored machine text goes out in one report, and the reports after
    // it carry the current usage line until the flag is set again.
    if (d.machineChanged) {
        report.text = FieldText(d.machineText);
        d.machineChanged = 0;
    } else {
        char line[128];
        std::snprintf(line, sizeof(line), "cpu使用:%d%% | 内存使用:%d%%", m.processorUsage,
                      static_cast<int>(m.memoryLoad));
        report.text = line;
    }
    // The machine report goes to the main program through setMissionReward.
    if (Net::INetListener* l = L())
        l->setMissionReward(report);
}

}  // namespace rest
}  // namespace ac
