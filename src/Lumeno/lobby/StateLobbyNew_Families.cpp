// The lobby's family lists: the store's family table and the families' pages
// of the room list and practice-room list forms, each family's row with its
// logo and poster found in the room-icon folder or fetched into it. The
// room states inherit these.
#include "machine/BoxGui.h"
#include "lobby/RoomData.h"
#include "lobby/StateLobbyNew.h"

#include "common/GameLog.h"
#include "store/GameInfo.h"

using namespace roomdata;

namespace {

// One picture of a family row: the local file when it is there, else the
// address stays and the file is fetched; without an address the default
// when it is there.
void resolveFamilyPicture(CGameInfo* store, int32_t familyId, const std::string& address, char (&field)[1024],
                          const char* defaultName, uint8_t kind) {
    // An address that names no file of the folder counts as none.
    const std::string name = pictureFileName(address);
    if (name.empty()) {
        const std::string fallback = roomIconPath(defaultName);
        if (pictureExists(fallback))
            copyGuiText(field, fallback.c_str());
        return;
    }
    const std::string candidate = roomIconPath(name);
    if (pictureExists(candidate)) {
        // Into the field whole: a folder deeper than 260 bytes keeps its
        // pictures (a path cut there would name no file).
        copyGuiText(field, candidate.c_str());
    } else {
        startPictureDownload(store, address, candidate, kind, familyId);
    }
}

}  // namespace

void CStateLobbyNew::makeFamilyRow(const Net::_tNetFamilyInfo& family, GuiFamilyItem& row) {
    row = GuiFamilyItem{};
    CGameInfo* store = box() ? box()->gameInfo.get() : nullptr;
    if (!store)
        return;
    store->makeGuiFamilyItem(family, row);
    resolveFamilyPicture(store, family.familyIdx, family.familyText4, row.text2, kFamilyLogoDefault, kFamilyLogo);
    resolveFamilyPicture(store, family.familyIdx, family.familyText3, row.text3, kFamilyPosterDefault,
                         kFamilyPoster);
}

void CStateLobbyNew::eventNetAddFamilyListItem(const Net::_tNetFamilyInfo& family) {
    if (family.familyIdx == 0) {
        GAME_LOG(ERROR_GAME_TAG, "Add family error: Invalid family index.");
        return;
    }
    const GameBox* b = box();
    if (b && b->gameInfo)
        b->gameInfo->families[family.familyIdx] = family;
    GuiFamilyItem row;
    makeFamilyRow(family, row);
    if (IGuiRoomList* list = boxgui::form(b, &IGuiApplication::getRoomList))
        list->updateFamily(&row);
    if (IGuiGreenRoomList* list = boxgui::form(b, &IGuiApplication::getGreenRoomList))
        list->updateFamily(&row);
    delete[] row.roomIds;
}

void CStateLobbyNew::eventNetUpdateFamilyListItem(const Net::_tNetFamilyInfo& family) {
    eventNetAddFamilyListItem(family);
}

void CStateLobbyNew::eventNetDeleteFamilyListItem(int32_t familyId) {
    if (familyId == 0) {
        GAME_LOG(ERROR_GAME_TAG, "Delete family error: Invalid family index.");
        return;
    }
    const GameBox* b = box();
    if (b && b->gameInfo)
        b->gameInfo->removeFamily(familyId);
    if (IGuiRoomList* list = boxgui::form(b, &IGuiApplication::getRoomList))
        list->deleteFamily(familyId);
    if (IGuiGreenRoomList* list = boxgui::form(b, &IGuiApplication::getGreenRoomList))
        list->deleteFamily(familyId);
}

void CStateLobbyNew::eventNetUpdateFamilyPlayerNumber(int32_t familyId, int32_t playerNumber) {
    if (familyId == 0) {
        GAME_LOG(ERROR_GAME_TAG, "Update Family Player-Number error: Invalid family index.");
        return;
    }
    const GameBox* b = box();
    if (!b || !b->gameInfo)
        return;
    Net::_tNetFamilyInfo family = b->gameInfo->getFamilyInfo(familyId);
    if (family.familyIdx != familyId) {
        // A count for a family the store never heard of names no row.
        GAME_LOG(ERROR_GAME_TAG, "Update Family Player-Number error: unknown family ", familyId, ".");
        return;
    }
    family.userCount = playerNumber;
    b->gameInfo->families[family.familyIdx] = family;
    GuiFamilyItem row;
    makeFamilyRow(family, row);
    if (IGuiRoomList* list = boxgui::form(b, &IGuiApplication::getRoomList))
        list->updateFamilyPlayerNumber(&row);
    if (IGuiGreenRoomList* list = boxgui::form(b, &IGuiApplication::getGreenRoomList))
        list->updateFamilyPlayerNumber(&row);
    delete[] row.roomIds;
}

void CStateLobbyNew::eventGuiFamilyRoomListOnClicked4(intptr_t page) {
    if (!page)
        return;
    if (IGuiLobbyTabs* tabs = boxgui::form(box(), &IGuiApplication::getLobbyTabs))
        tabs->selectPage(*reinterpret_cast<const int*>(page));
}
