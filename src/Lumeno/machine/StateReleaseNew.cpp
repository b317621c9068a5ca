#include "machine/StateReleaseNew.h"

#include "chat/Chat.h"
#include "store/GameInfo.h"
#include "chat/GameMenu.h"
#include "machine/GameServices.h"
#include "chat/Giftfx.h"
#include "common/MsgCenter.h"
#include "store/PermissionManagerEx.h"
#include "gui/RoomManager.h"
#include "gui/GameSetting.h"
#include "chat/Speaker.h"
#include "machine/StateInit.h"
#include "machine/TransactionMgr.h"

#include "hostlink/HostLinkHelp.h"

void CStateReleaseNew::exit() { GAME_LOG(GAME_TAG, "CStateRelease - exit()"); }

void CStateReleaseNew::entry() { GAME_LOG(GAME_TAG, "CStateRelease - entry()"); }

void CStateReleaseNew::init() {
    GAME_LOG(GAME_TAG, "CStateRelease - init()");
    releaseServices(*this);
}

namespace {

void released(const char* field) {
    const GameServiceFactory& f = gameServiceFactory();
    if (f.observer)
        f.observer(field, false);
}

// The ways of letting go that GAME_BOX_SERVICES names.
struct owned {};
struct borrowed {};
struct kept {};
struct own {};

template <class T>
void releaseService(GameBox&, T*& field, const char* name, owned) {
    if (!field)
        return;
    delete field;
    field = nullptr;
    released(name);
}

template <class T>
void releaseService(GameBox&, T*& field, const char* name, borrowed) {
    if (!field)
        return;
    field = nullptr;
    released(name);
}

template <class T>
void releaseService(GameBox&, T*&, const char*, kept) {}

void releaseService(GameBox& b, CRoomManager*& field, const char* name, own) {
    if (field && b.msgCenter)
        b.msgCenter->removeHandler(field);
    releaseService(b, field, name, owned{});
}

void releaseService(GameBox& b, CGuiMgr*& field, const char* name, own) {
    if (field)
        field->removeMessageHandlers();
    releaseService(b, field, name, owned{});
}

// The facade goes through its library's destroy function; its listener goes
// with it, its sentence-grade state cleared first.
void releaseService(GameBox& b, Av::IAv*& field, const char* name, own) {
    if (!field)
        return;
    if (const auto& end = gameServiceFactory().endAv)
        end(field);
    else
        delete field;
    field = nullptr;
    released(name);
    if (Av::CAvListener* listener = b.avListener) {
        listener->initialised = false;
        if (listener->sentenceStarted) {
            listener->sentenceStarted = false;
            listener->sentenceValue1 = 0;
            listener->sentenceValue2 = 0.0f;
            listener->sentenceValue3 = 0.0f;
        }
        releaseService(b, b.avListener, gameBoxFieldName(&GameBox::avListener), owned{});
    }
}

// Released with the facade, just before; without a facade on its own.
void releaseService(GameBox& b, Av::CAvListener*& field, const char* name, own) {
    if (b.av || !field)
        return;
    field->initialised = false;
    releaseService(b, field, name, owned{});
}

void releaseService(GameBox&, VersionUpdate*& field, const char* name, own) {
    if (!field)
        return;
    deleteVersionUpdate(field);
    field = nullptr;
    released(name);
}

// The updater belongs to the process (the box borrows it); its worker stops
// here, at the program's end.
void releaseService(GameBox&, CUpdate*& field, const char*, own) {
    if (field)
        field->stop();
}

}  // namespace

void CStateReleaseNew::releaseServices(CStateGameNew& state) {
    state.eventMainPlayBgMusic(false);
    GameBox* b = state.box();
    if (!b)
        return;
#define GAME_BOX_RELEASE(type, field, release) releaseService(*b, b->field, #field, release{});
    GAME_BOX_SERVICES(GAME_BOX_RELEASE)
#undef GAME_BOX_RELEASE
}
