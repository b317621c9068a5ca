// The A/V servers handed to the main program, the network statistics other
// users' machines send, their loss rates, this client's machine report, and
// the room's dice, game and KTV events.
#include "LobbyCommon.h"
#include "MachineInfo.h"
#include "NetThings_Rest.h"
#include "Replies.h"
#include "Wirekit/RequestBase.h"

#include <cctype>
#include <cstring>
#include <cstdio>

namespace ac {
namespace rest {

using namespace lobby::detail;

namespace {

bool TokenRoom() { return GetRequestInstance().IsTokenLoginRoom(); }

// The fields of a statistics text.
struct Statistics {
    int8_t down = 0, total = 0, up = 0;
    int32_t delay = 0;
    int8_t cpu = 0, cpuGame = 0;
    int32_t memory = 0;
    int8_t memoryGame = 0, memoryTotal = 0;
};

Statistics Parse(const std::string& text) {
    Statistics s;
    size_t i = 0;
    while (i < text.size()) {
        const char letter = text[i++];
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
        if (j == i || j >= text.size() || text[j] != ' ')
            value = 0;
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

void StatisticsStep(CBaseTransaction&, const reply::Statistics& r) {
    const uint8_t direction = static_cast<uint8_t>(r.direction);
    const int32_t user = r.user;
    const std::string text = r.text.str();
    const Statistics s = Parse(text);
    char line[1024] = {};
    Net::INetListener* l = L();
    if (direction == 0) {
        std::snprintf(line, sizeof(line),
                      "下行丢包率:%d%% 总丢包率:%d%% 网络速度:%d毫秒数\r\nCPU使用量:%d%% CPU游戏占用量:%d%% "
                      "内存大小:%dMb 内存游戏使用:%d%% 内存总消耗:%d%%",
                      s.down, s.total, s.delay, s.cpu, s.cpuGame, s.memory, s.memoryGame, s.memoryTotal);
        if (l)
            l->netStatisticsMsg(user, 0, LossLevel(s.down), line);
    } else if (direction == 1) {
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

void LossRate(CBaseTransaction&, const reply::LossRate& r) {
    const int32_t user = r.user;
    const int32_t rate = r.rate;
    if (!TokenRoom())
        return;
    if (Net::INetListener* l = L())
        l->broadcastLossRate(user, rate);
}

// Both groups of the A/V address notice: {byte count, texts, short port}.
void AvAddress(CBaseTransaction&, const reply::AvAddresses& r) {
    const std::vector<std::string>* groups[2] = {&r.telcom, &r.netcom};
    const uint16_t ports[2] = {static_cast<uint16_t>(r.telcomPort), static_cast<uint16_t>(r.netcomPort)};
    if (ports[0] == 0 || ports[1] == 0)
        return;
    CMngData& d = D();
    std::vector<wk::AvServerEntry>* lists[2] = {&d.avServers1, &d.avServers2};
    for (int g = 0; g < 2; ++g) {
        lists[g]->clear();
        for (const std::string& a : *groups[g]) {
            wk::AvServerEntry e{};
            CopyField(e.address, sizeof(e.address), a.c_str(), 19);
            e.port = ports[g];
            lists[g]->push_back(e);
        }
    }
    const std::vector<wk::AvServerEntry>* chosen = nullptr;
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

const uint8_t* DiceBytes(const BytesField& b) { return reinterpret_cast<const uint8_t*>(b.data); }

void DiceStart(CBaseTransaction&, const reply::Dice& r) {
    const int32_t n = r.dice.count;
    const uint8_t* dice = DiceBytes(r.dice);
    if (!TokenRoom())
        return;
    if (Net::INetListener* l = L())
        l->onDiceStart(n, dice);
}

void DiceNotice(CBaseTransaction&, const reply::DiceNotice& r) {
    const int32_t user = r.user;
    const int32_t n = r.dice.count;
    const uint8_t* dice = DiceBytes(r.dice);
    if (!TokenRoom())
        return;
    if (Net::INetListener* l = L())
        l->onDiceNotice(user, n, dice);
}

void DiceTimes(CBaseTransaction&, const reply::DiceTimes& r) {
    const int32_t user = r.user;
    const int32_t times = r.times;
    if (!TokenRoom())
        return;
    if (Net::INetListener* l = L())
        l->onDiceTimes(user, times);
}

// The game-state text is passed on before the room login is complete too.
void GameInfo(CBaseTransaction&, const reply::GameInfo& r) {
    const int32_t value = r.value;
    if (Net::INetListener* l = L())
        l->onRecvGameInfo(value, r.text.data, r.text.count);
}

void RoomGameReward(CBaseTransaction&, const reply::RoomGameReward& r) {
    const int32_t game = r.game;
    const int32_t user = r.user;
    const int32_t reward = r.reward;
    if (!TokenRoom())
        return;
    UserRecord known;
    D().GetUserOrEmpty(known, user);  // read, as the room does, but not passed on
    if (Net::INetListener* l = L())
        l->broadcastRoomGameReward(game, user, r.name.data, r.name.count, reward);
}

void KtvRoomState(CBaseTransaction&, const reply::KtvRoomState& r) {
    const int32_t value = r.value;
    const int32_t state = r.state;
    if (!TokenRoom())
        return;
    if (Net::INetListener* l = L())
        l->onGetKtvRoomInfo(value, r.text.data, r.text.count, state);
}

NW_ON_REPLY(OnRecvPcData, StatisticsStep);
NW_ON_REPLY(OnUpLossNotice, LossRate);
NW_ON_REPLY(OnAvServerAddress, AvAddress);
HandlerRegistrar a4(HandlerId::MachineUsageReport, &MachineReport);
NW_ON_REPLY(OnDiceStart, DiceStart);
NW_ON_REPLY(OnDiceNotice, DiceNotice);
NW_ON_REPLY(OnDiceTimes, DiceTimes);
NW_ON_REPLY(OnSendGameHandle, GameInfo);
NW_ON_REPLY(OnSeabedGameRoomResult, RoomGameReward);
NW_ON_REPLY(OnGetKtvRoomInfo, KtvRoomState);

}  // namespace

int LossLevel(int rate) {
    if (rate <= 10)
        return 3;
    if (rate <= 20)
        return 2;
    return 1;
}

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
        line.list->clear();
    }
}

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
    if (d.machineChanged) {
        report.text = FieldText(d.machineText);
        d.machineChanged = 0;
    } else {
        char line[128];
        std::snprintf(line, sizeof(line), "cpu使用:%d%% | 内存使用:%d%%", m.processorUsage,
                      static_cast<int>(m.memoryLoad));
        report.text = line;
    }
    if (Net::INetListener* l = L())
        l->setMissionReward(report);
}

}  // namespace rest
}  // namespace ac
