/*
 * Takes apart the services of the game box in the order of the GAME_BOX_SERVICES list. Each list
 * entry becomes one releaseService call, whose last argument, an ownership tag, picks the
 * overload: destroy the object, only forget the pointer, stop it, or leave it alone. Overloads
 * that empty a field then pass its name to the factory's observer, if one is set. Empty fields are
 * skipped, so a second pass reports nothing twice.
 */
#include "machine/StateReleaseNew.h"

#include "machine/GameServiceFactory.h"

void CStateReleaseNew::exit() { GAME_LOG(GAME_TAG, "CStateRelease - exit()"); }

void CStateReleaseNew::entry() { GAME_LOG(GAME_TAG, "CStateRelease - entry()"); }

void CStateReleaseNew::init() {
    GAME_LOG(GAME_TAG, "CStateRelease - init()");
    releaseServices(*this);
}

namespace {

using namespace gamebox;

void released(const char* field) {
    const GameServiceFactory& f = gameServiceFactory();
    if (f.observer)
        f.observer(field, false);
}

template <class T>
void releaseService(GameBox&, std::unique_ptr<T>& field, const char* name, owned) {
    if (!field)
        return;
    field.reset();
    // Reported after the reset, so the observer finds the field already empty.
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

// Unregisters the handler while its pointer is still valid, then shares the plain owned path.
void releaseService(GameBox& b, std::unique_ptr<IRoomManager>& field, const char* name, own) {
    if (field && b.msgCenter)
        b.msgCenter->removeHandler(field.get());
    releaseService(b, field, name, owned{});
}

void releaseService(GameBox& b, std::unique_ptr<CGuiMgr>& field, const char* name, own) {
    if (field)
        field->removeMessageHandlers();
    releaseService(b, field, name, owned{});
}

// The facade goes through its library's destroy function; its listener goes
// with it, its sentence-grade state cleared first.
void releaseService(GameBox& b, Av::IAv*& field, const char* name, library) {
    if (!field)
        return;
    if (const auto& end = gameServiceFactory().endAv)
        end(field);
    else
        delete field;
    field = nullptr;
    released(name);
    if (b.avListener) {
        b.avListener->facadeEnded();
        // The owned tag goes straight to the generic overload; the listener's own list entry then
        // finds null.
        releaseService(b, b.avListener, gameBoxFieldName(&GameBox::avListener), owned{});
    }
}

// Released with the facade, just before; without a facade on its own.
void releaseService(GameBox& b, std::unique_ptr<IGameAvListener>& field, const char* name, own) {
    if (b.av || !field)
        return;
    field->facadeEnded();
    releaseService(b, field, name, owned{});
}

void releaseService(GameBox&, VersionUpdate*& field, const char* name, library) {
    if (!field)
        return;
    deleteVersionUpdate(field);
    field = nullptr;
    released(name);
}

// The updater belongs to the process (the box borrows it); its worker stops
// here, at the program's end.
void releaseService(GameBox&, IUpdate*& field, const char*, process) {
    // The pointer stays set and the observer is not told.
    if (field)
        field->stop();
}

}  // namespace

void CStateReleaseNew::releaseServices(CStateGameNew& state) {
    // Sent before the box is checked, so it goes out even without one.
    state.eventMainPlayBgMusic(false);
    GameBox* b = state.box();
    if (!b)
        return;
// An entry with field foo and release owned becomes releaseService(*b, b->foo, "foo",
// gamebox::owned{}).
#define GAME_BOX_RELEASE(type, field, release) releaseService(*b, b->field, #field, gamebox::release{});
    GAME_BOX_SERVICES(GAME_BOX_RELEASE)
#undef GAME_BOX_RELEASE
}
