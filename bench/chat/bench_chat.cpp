// Cost of one received room message, from the record handed to the display
// pipeline to its last piece in the chat window: the copy, the plain-text
// test, the version check, the line's place in the window's order, the
// transaction that waits for the sender, the sender's record arriving and
// the layout (badges, user link, the message's pieces). The window records
// every piece. References in the same binary: TinyXML parsing the same
// markup as bytes (the general reader the pipeline used to start with), and
// rapidxml, a reader made for speed, parsing a copy of it in place (the copy
// is part of its work: a received line is not the parser's to overwrite).
#include "chat/ChatMsgInfo.h"
#include "chat/IMOperater.h"
#include "store/GameInfo.h"
#include "actions/TransCommon.h"
#include "machine/TransactionMgr.h"

#include "GuiApp.h"

#include <benchmark/benchmark.h>
#include <rapidxml/rapidxml.hpp>
#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps every piece it is given, as a window would.
class RecordingChat : public IGuiChat {
public:
    struct Piece {
        int channel;
        std::string font, colour, text;
    };
    std::vector<Piece> pieces;
    size_t lines = 0;
    void beginLine(int, int) override {}
    void endLine(int, int) override { ++lines; }
    void appendText(int channel, const char* font, const char* colour, const char* text) override {
        pieces.push_back({channel, font, colour, text});
    }
    void appendImage(int channel, const char* set, const char* image) override {
        pieces.push_back({channel, set, image, {}});
    }
    void appendLink(int channel, const char* font, const char*, const char*, const char*, const char* shown,
                    const char* link) override {
        pieces.push_back({channel, font, shown, link});
    }
};

class RecordingGui : public guikit::GuiApp {
public:
    RecordingGui() : guikit::GuiApp(nullptr) {}
    IGuiChat* getChat() override { return &chat; }
    RecordingChat chat;
};

class Me : public Net::INetGameInfo {
public:
    Me() { me.playerIdx = 1; }
    Net::_tNetPlayerInfo* getMyPlayerInfo() override { return &me; }
    Net::_tNetRoomInfo* getMyRoomInfo() override { return &room; }
    void getRoomList(std::vector<Net::_tNetRoomInfo>&) override {}
    Net::_tNetRoomInfo* getRoomInfo(int32_t) override { return &room; }
    Net::_tNetPlayerInfo* getMicPlayerInfo() override { return nullptr; }
    void getRoomStaffList(std::vector<Net::_tNetPlayerInfo>&) override {}
    Net::_tNetPlayerInfo me;
    Net::_tNetRoomInfo room;
};

// A room message of about `bytes` bytes: text runs in colours and faces.
std::string roomMessage(size_t bytes) {
    std::string m = "<msg version=\"2.0.2\" type=\"0\">";
    int i = 0;
    while (m.size() + 120 < bytes) {
        if (i % 3 == 2) {
            m += "<img type=\"img\" set=\"chat_imageset\" image=\"QQFace" + std::to_string(i % 126 + 1) +
                 "\" src=\"\" />";
        } else {
            m += "<txt type=\"txt\" fontid=\"1\" colour=\"ff" + std::to_string(100000 + i) +
                 "\" fontsize=\"\">大家好，今晚唱什么 song " + std::to_string(i) + "</txt>";
        }
        ++i;
    }
    m += "<txt type=\"txt\" fontid=\"1\" colour=\"ffffffff\" fontsize=\"\">&lt;end&gt;</txt></msg>\n";
    return m;
}

void pipeline(benchmark::State& state) {
    const std::string markup = roomMessage(static_cast<size_t>(state.range(0)));
    RecordingGui gui;
    Me me;
    CGameInfo store(nullptr, "");
    store.netGameInfo = &me;
    CTransactionMgr manager;
    CIMOperater op(&gui, nullptr, &store);
    std::unique_ptr<_tChatMsgInfo> msg(new _tChatMsgInfo);
    clearChatMsgInfo(*msg);
    msg->flag = 1;
    msg->kind = kChatMsgRoom;
    msg->senderId = 12345;
    std::snprintf(msg->senderName, sizeof msg->senderName, "Anna");
    std::snprintf(msg->text, sizeof msg->text, "%s", markup.c_str());
    Net::_tNetPlayerInfo anna;
    anna.playerIdx = 12345;
    anna.nickName = "Anna";
    anna.vipLevel = 150;
    for (auto _ : state) {
        gui.chat.pieces.clear();
        op.showChatMessage(*msg);
        raisePlayerInfoEvent(&anna, 0, anna.playerIdx);
        benchmark::DoNotOptimize(gui.chat.pieces.data());
    }
    if (gui.chat.lines != static_cast<size_t>(state.iterations()))
        state.SkipWithError("a line was not drawn");
    state.counters["pieces"] = static_cast<double>(gui.chat.pieces.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * markup.size()));
}

void tinyXmlParse(benchmark::State& state) {
    const std::string markup = roomMessage(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        TiXmlDocument doc;
        doc.Parse(markup.c_str(), nullptr, TIXML_ENCODING_LEGACY);
        benchmark::DoNotOptimize(doc.FirstChildElement());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * markup.size()));
}

void rapidXmlParse(benchmark::State& state) {
    const std::string markup = roomMessage(static_cast<size_t>(state.range(0)));
    std::vector<char> copy(markup.size() + 1);
    rapidxml::xml_document<> doc;
    for (auto _ : state) {
        std::memcpy(copy.data(), markup.c_str(), markup.size() + 1);
        doc.clear();
        doc.parse<0>(copy.data());
        benchmark::DoNotOptimize(doc.first_node("msg"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * markup.size()));
}

BENCHMARK(pipeline)->Arg(200)->Arg(8192);
BENCHMARK(tinyXmlParse)->Arg(200)->Arg(8192);
BENCHMARK(rapidXmlParse)->Arg(200)->Arg(8192);

}  // namespace

BENCHMARK_MAIN();
