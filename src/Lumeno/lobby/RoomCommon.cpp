#include "lobby/RoomCommon.h"
#include "lobby/RoomPeople.h"

#include "common/AppContext.h"
#include "common/HostExchange.h"
#include "common/XmlEscape.h"
#include "av/IAv.h"
#include "chat/Chat.h"
#include "gui/GuiRootActions.h"
#include "common/LinkOpener.h"
#include "store/GameInfo.h"

#include "base/Utility.h"

#include <cstring>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <vector>

bool g_bLeaveRoomAfterMic = false;
bool g_bLeaveGreenRoomAfterMic = false;
bool g_bPracticeRoom = false;

namespace rooms {

std::array<int32_t, 13> avBlock(const AvConfig& config) {
    static_assert(sizeof(AvConfig) == Av::kAvBlockWords * sizeof(int32_t), "one word per setting");
    static_assert(Av::kAvBlockWords == 13, "the block's size");
    std::array<int32_t, 13> block;
    std::memcpy(block.data(), &config, sizeof config);
    return block;
}

void postVideoSizes(CHostLinkHelp* channel, const CGameInfo& store) {
    HostVideoWindow vj = makeHostVideoSize(0, store.avc_vj.vw, store.avc_vj.vh);
    postHostMessage(channel, HOST_MSG_VIDEO_WINDOW, &vj);
    HostVideoWindow priv = makeHostVideoSize(1, store.avc_private.vw, store.avc_private.vh);
    postHostMessage(channel, HOST_MSG_VIDEO_WINDOW, &priv);
}

IGuiApplication* appGui(const GameBox* b) {
    if (CAppContext* app = CAppContext::existing())
        return app->gui;
    return b ? b->gui : nullptr;
}

GuiWindow ownerWindow(IGuiApplication* gui) {
    if (CAppContext* app = CAppContext::existing())
        if (GuiWindow w = app->getGuiWindow())
            return w;
    return gui ? gui->getMainWindow() : nullptr;
}

bool appExiting() {
    CAppContext* app = CAppContext::existing();
    return app && app->exiting;
}

IGuiActions* guiActions(IGuiApplication* gui) {
    static std::map<IGuiApplication*, std::unique_ptr<GuiRootActions>> actions;
    std::unique_ptr<GuiRootActions>& slot = actions[gui];
    if (!slot)
        slot = std::make_unique<GuiRootActions>(gui);
    return slot.get();
}

Net::_tNetPlayerInfo myPlayer(const GameBox* b) {
    const CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    if (store && store->netGameInfo)
        if (const Net::_tNetPlayerInfo* me = store->netGameInfo->getMyPlayerInfo())
            return *me;
    return Net::_tNetPlayerInfo();
}

bool iAmSinger(const GameBox* b) {
    const int32_t me = myPlayer(b).playerIdx;
    return me != 0 && b && b->gameInfo && b->gameInfo->singerMicOrder.playerIdx == me;
}

void sendZeroScore(Net::INet* net) {
    if (!net)
        return;
    const Net::_tNetSingScore zero;
    net->sendRoomScore(&zero);
}

void bothPrompts(const GameBox* b, const std::string& text, int lineCode) {
    codedRoomPrompt(b, lineCode, text);
    lobbyPrompt(b, text);
}

void showNoticeMarkup(const GameBox* b, const std::string& notice) {
    std::string text = notice;
    escapeXmlText(text);
    std::string markup;
    CChat::beginMsg(markup);
    CChat::appendTxt(markup, "1", "ff545454", text);
    markup += "</msg>\n";
    if (IGuiRoomNotice* form = rooms::form(b, &IGuiApplication::getRoomNotice))
        form->showMarkup(markup.c_str());
}

std::string formatText(size_t limit, const char* format, ...) {
    std::vector<char> text(limit > 0 ? limit : 1, '\0');
    va_list args;
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    return text.data();
}

std::string mediaFolder(std::u16string CFrameMedia::*field) {
    CAppContext* app = CAppContext::existing();
    std::string folder;
    if (app)
        CUtility::wc2mbc((app->media.*field).c_str(), folder);
    return folder;
}

std::string urlEncoded(const std::string& text) {
    if (text.empty())
        return text;
    std::vector<char> out(text.size() * 3 + 1, '\0');
    const int n =
        CUtility::urlEncode(text.data(), static_cast<int>(text.size()), out.data(), static_cast<int>(out.size()));
    return std::string(out.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

bool openWebLink(const std::string& link) { return openLink(link); }

void minimiseMainWindow(const GameBox* b) {
    IGuiApplication* gui = appGui(b);
    if (gui)
        gui->postSysCommand(ownerWindow(gui), GUI_SC_MINIMIZE, 0);
}

}  // namespace rooms
