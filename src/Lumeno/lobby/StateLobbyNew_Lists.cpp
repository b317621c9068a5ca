// The lobby's room lists: room groups, the ordinary and practice rooms as the
// server reports them, their local pictures (downloaded when missing), the
// room list's search and group filter, and the lobby-wide notices of the
// same channel (online time, announcements, the month's recharge). The room
// states inherit these; they add their own steps for the room they are in.
#include "machine/BoxGui.h"
#include "lobby/RoomPeople.h"
#include "lobby/RoomData.h"
#include "lobby/StateLobbyNew.h"

#include "common/GameLog.h"
#include "chat/Chat.h"
#include "net/DownloadUtil.h"
#include "store/GameInfo.h"

#include <map>

// Counted down once, at the first row update of the run.
int g_nRecentRoomsRefreshPending = 1;

using namespace roomdata;

// ---- room groups ---------------------------------------------------------------------

void CStateLobbyNew::eventNetAddRoomGroup(int32_t groupId, const std::string& name, int32_t enabled,
                                          const std::vector<int32_t>& roomIds) {
    // A group without rooms is not added. eventNetUpdataRoomGroup has no such check, so an
    // existing group can be emptied by an update but an empty one can't be created here.
    if (roomIds.empty())
        return;
    if (IGuiRoomList* list = boxgui::form(box(), &IGuiApplication::getRoomList))
        list->addRoomGroup(groupId, name.c_str(), enabled, roomIds.data(), static_cast<int>(roomIds.size()));
}

void CStateLobbyNew::eventNetUpdataRoomGroup(int32_t groupId, const std::string& name, int32_t enabled,
                                             const std::vector<int32_t>& roomIds) {
    // An empty list goes to the form as a null pointer with count 0, so the form must look at the
    // count before it reads the ids.
    if (IGuiRoomList* list = boxgui::form(box(), &IGuiApplication::getRoomList))
        list->updateRoomGroup(groupId, name.c_str(), enabled, roomIds.empty() ? nullptr : roomIds.data(),
                              static_cast<int>(roomIds.size()));
}

void CStateLobbyNew::eventNetDeleteRoomGroup(int32_t groupId) {
    if (IGuiRoomList* list = boxgui::form(box(), &IGuiApplication::getRoomList))
        list->deleteRoomGroup(groupId);
}

// ---- rows from the server ------------------------------------------------------------

void CStateLobbyNew::eventNetAddRoomListItem(const Net::_tNetRoomInfo& room) {
    if (room.roomIdx == 0) {
        GAME_LOG(ERROR_GAME_TAG, "Add room list error: Invalid room index.");
        return;
    }
    const GameBox* b = box();
    const rooms::RoomKind* kind = rooms::roomKind(room.roomType);
    // The room type decides which of the two searches takes the row. A type that roomKind()
    // doesn't know is dropped without a log line.
    if (!kind)
        return;
    if (kind->list == rooms::RoomList::kRooms) {
        // No picture file is looked up and no download is started for a new row; updateRoomListRow
        // does both.
        CRoomData row;
        makeRoomRow(room, row);
        if (b && b->roomSearch)
            b->roomSearch->addOrUpdate(row.id, row, boxgui::form(b, &IGuiApplication::getRoomList));
    } else if (kind->list == rooms::RoomList::kPracticeRooms) {
        CGreenRoomData row;
        makeRoomRow(room, row.row);
        if (b && b->greenRoomSearch)
            b->greenRoomSearch->addOrUpdate(row.row.id, row, boxgui::form(b, &IGuiApplication::getGreenRoomList));
    }
}

void CStateLobbyNew::eventNetUpdateRoomListItem(const Net::_tNetRoomInfo& room) { updateRoomListRow(room); }

void CStateLobbyNew::updateRoomListRow(const Net::_tNetRoomInfo& room) {
    if (room.roomIdx == 0) {
        GAME_LOG(ERROR_GAME_TAG, "Update room list error: Invalid room index.");
        return;
    }
    const GameBox* b = box();
    CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    const rooms::RoomKind* kind = rooms::roomKind(room.roomType);
    if (kind && kind->list == rooms::RoomList::kRooms) {
        CRoomData row;
        makeRoomRow(room, row);
        // An address that names no file of the folder counts as none.
        const std::string name = pictureFileName(room.logo);
        // The picture is chosen in order. A logo without a usable file name gets the kind's
        // default picture, if that file exists. A logo with one gets the local file. If that file
        // is missing, a download to the same path starts and the row goes out as makeRoomRow left
        // it; eventDownloadFinished sends the row again later.
        if (name.empty()) {
            const std::string candidate = roomIconPath(kind->defaultPicture);
            if (pictureExists(candidate))
                copyGuiText(row.picture, candidate.c_str());
        } else {
            const std::string candidate = roomIconPath(name);
            if (pictureExists(candidate))
                copyGuiText(row.picture, candidate.c_str());
            else
                startPictureDownload(store, room.logo, candidate, kRoomPicture, room.roomIdx);
        }
        if (b && b->roomSearch)
            b->roomSearch->addOrUpdate(row.id, row, boxgui::form(b, &IGuiApplication::getRoomList));
        if (store) {
            // Holds the server's address for now. eventDownloadFinished replaces it with the local
            // path once the picture has arrived, and the next update of the room puts the address
            // back.
            store->roomPictures[room.roomIdx] = room.logo;
            if (store->getMyRoomInfo().roomIdx == room.roomIdx)
                if (IGuiChat* chat = boxgui::form(b, &IGuiApplication::getChat))
                    chat->setRoomRow(&row);
        }
    } else if (kind && kind->list == rooms::RoomList::kPracticeRooms) {
        CGreenRoomData row;
        makeRoomRow(room, row.row);
        // Practice rooms never start a download. The logo's address is only a stopgap: the kind's
        // default picture replaces it whenever that file exists.
        copyGuiText(row.row.picture, room.logo.c_str());
        const std::string fallback = roomIconPath(kind->defaultPicture);
        if (pictureExists(fallback))
            copyGuiText(row.row.picture, fallback.c_str());
        if (b && b->greenRoomSearch)
            b->greenRoomSearch->addOrUpdate(row.row.id, row, boxgui::form(b, &IGuiApplication::getGreenRoomList));
    }
    // Stands outside both branches, so an update with an unknown room type counts too, while one
    // with room index 0 has already returned. The count drops even when the recent-rooms form is
    // absent, so the refresh is not tried again.
    if (g_nRecentRoomsRefreshPending > 0) {
        if (IGuiRecentEnterRoom* recent = boxgui::form(b, &IGuiApplication::getRecentEnterRoom))
            recent->refresh();
        --g_nRecentRoomsRefreshPending;
    }
}

void CStateLobbyNew::eventNetDeleteRoomListItem(int32_t roomId, int32_t kind) {
    const GameBox* b = box();
    // Here "row" is the entry of the kind table, not a list row. The kind must lead to the list
    // the room was added to, since only that search is asked to remove it.
    const rooms::RoomKind* row = rooms::roomKind(kind);
    if (!b || !row)
        return;
    if (row->list == rooms::RoomList::kRooms && b->roomSearch)
        b->roomSearch->remove(roomId, boxgui::form(b, &IGuiApplication::getRoomList));
    else if (row->list == rooms::RoomList::kPracticeRooms && b->greenRoomSearch)
        b->greenRoomSearch->remove(roomId, boxgui::form(b, &IGuiApplication::getGreenRoomList));
}

// ---- the room list form's actions ----------------------------------------------------

void CStateLobbyNew::eventGuiRoomListOnClicked3() {
    GameBox* b = box();
    if (!b)
        return;
    // The first click only creates an empty search; later clicks fill the form from it. While
    // roomSearch is null, the handlers above skip ordinary rooms, so rows that came earlier are
    // not in it.
    if (!b->roomSearch) {
        b->roomSearch = std::make_unique<CRoomSearch>();
        b->roomSearch->reset();
    } else {
        b->roomSearch->fillView(boxgui::form(b, &IGuiApplication::getRoomList));
    }
}

void CStateLobbyNew::eventGuiRoomListOnClicked7(intptr_t a) {
    if (IGuiFamilyPanel* panel = boxgui::form(box(), &IGuiApplication::getFamilyPanel))
        panel->roomListClicked7(static_cast<int>(a));
}

void CStateLobbyNew::eventGuiRoomListOnClicked8(intptr_t a, intptr_t c) {
    if (IGuiFamilyPanel* panel = boxgui::form(box(), &IGuiApplication::getFamilyPanel))
        panel->roomListClicked8(static_cast<int>(a), static_cast<int>(c));
}

void CStateLobbyNew::eventGuiRoomListOnClicked9(intptr_t a) {
    if (IGuiFamilyPanel* panel = boxgui::form(box(), &IGuiApplication::getFamilyPanel))
        panel->roomListClicked9(static_cast<int>(a));
}

void CStateLobbyNew::eventLobbyUpdateRoomPictures(intptr_t kindAddress, intptr_t textsAddress,
                                                  intptr_t groupsAddress) {
    const GameBox* b = box();
    // The three arguments are addresses of the caller's int, vector and map. The casts are
    // unchecked, so the types must match exactly and the objects must live until this call
    // returns. One zero address cancels the whole refresh.
    if (!b || !b->roomSearch || !kindAddress || !textsAddress || !groupsAddress)
        return;
    const int kind = *reinterpret_cast<const int*>(kindAddress);
    const auto& texts = *reinterpret_cast<const std::vector<std::string>*>(textsAddress);
    const auto& groups = *reinterpret_cast<const std::map<int32_t, _tRoomGroupItem>*>(groupsAddress);
    IGuiRoomList* list = boxgui::form(b, &IGuiApplication::getRoomList);
    if (list)
        list->prepareRefresh();
    // Without search texts the condition holds only the room class: the rows stay as they are and
    // the groups passed in are ignored. With texts the search is emptied and rebuilt from the
    // stored rooms first.
    _tRoomSearchCondition condition;
    condition.roomClass = kind;
    if (!texts.empty()) {
        b->roomSearch->clearAll(list);
        b->roomSearch->reset();
        std::vector<Net::_tNetRoomInfo> all;
        // Without a store the list stays empty, and so does the search that was just cleared.
        if (b->gameInfo)
            b->gameInfo->getRoomList(all);
        for (const Net::_tNetRoomInfo& room : all) {
            const rooms::RoomKind* listed = rooms::roomKind(room.roomType);
            if (!listed || listed->list != rooms::RoomList::kRooms)
                continue;
            CRoomData row;
            makeRoomRow(room, row);
            // The address is set first and a local file overrides it. No download starts here, so
            // a logo whose file is missing keeps its address in the row.
            copyGuiText(row.picture, room.logo.c_str());
            std::string name = pictureFileName(room.logo);
            if (name.empty())
                name = kRoomDefaultOnFilter;
            if (const std::string candidate = roomIconPath(name); pictureExists(candidate))
                copyGuiText(row.picture, candidate.c_str());
            b->roomSearch->addOrUpdate(row.id, row, list);
        }
        condition.words = texts;
        condition.groups = groups;
    }
    // Set last, after the rebuilt rows are in, so that the condition meets the complete set.
    b->roomSearch->setCondition(condition, list);
}

// ---- finished picture downloads ------------------------------------------------------

void CStateLobbyNew::eventDownloadFinished(uint8_t status, uint8_t kind, const std::string& path, std::string) {
    const GameBox* b = box();
    CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    if (!store)
        return;
    // Downloads are matched by kind and path together. One that was not recorded under that pair
    // is ignored.
    const auto started = store->pictureDownloads.find({kind, path});
    if (started == store->pictureDownloads.end())
        return;
    // Copied before the erase, which destroys the set the iterator refers to. One file can serve
    // several rooms or families, hence a set of ids.
    const std::set<int32_t> ids = started->second;
    store->pictureDownloads.erase(started);
    const std::string fileName = CDownloadUtil::fileNameOf(path);
    const bool arrived = status == CDownloadUtil::ResultFinished && !fileName.empty();
    // A picture that could not be fetched shows as a room or family without
    // one does: the default picture, where there is one (the address it
    // held is no file a form can show).
    const std::string fallback = roomIconPath(kind == kRoomPicture  ? rooms::kRoomDefaultPicture
                                              : kind == kFamilyLogo ? kFamilyLogoDefault
                                                                    : kFamilyPosterDefault);
    // With neither the file nor a default picture there is nothing better to show, so the rows
    // stay untouched. The download's entry is already gone by then.
    if (!arrived && !pictureExists(fallback))
        return;
    for (const int32_t id : ids) {
        if (kind == kRoomPicture) {
            CRoomData row;
            makeRoomRow(store->getRoomInfo(id), row);
            // The id comes from the download's record, so the row goes to the right room whatever
            // getRoomInfo() returned.
            row.id = id;
            copyGuiText(row.picture, (arrived ? path : fallback).c_str());
            if (b->roomSearch)
                b->roomSearch->addOrUpdate(id, row, boxgui::form(b, &IGuiApplication::getRoomList));
            if (arrived)
                store->roomPictures[id] = path;
        } else if (kind == kFamilyLogo || kind == kFamilyPoster) {
            // A local copy: the new picture goes into the row built from it. Index 0 means the
            // family is not known, and it is skipped.
            Net::_tNetFamilyInfo family = store->getFamilyInfo(id);
            if (family.familyIdx == 0)
                continue;
            (kind == kFamilyLogo ? family.familyText4 : family.familyText3) =
                arrived ? kFamilyPictureFolder + fileName : fallback;
            // Zeroed first, so roomIds is null until makeGuiFamilyItem sets it. This function
            // frees the array after both lists have been updated, so neither form may keep the
            // pointer.
            GuiFamilyItem row{};
            store->makeGuiFamilyItem(family, row);
            if (IGuiRoomList* list = boxgui::form(b, &IGuiApplication::getRoomList))
                list->updateFamily(&row);
            if (IGuiGreenRoomList* list = boxgui::form(b, &IGuiApplication::getGreenRoomList))
                list->updateFamily(&row);
            delete[] row.roomIds;
        }
    }
}

// ---- lobby-wide notices --------------------------------------------------------------

void CStateLobbyNew::eventNetUpdateOnlineTime(int32_t onlineSeconds, int32_t daySeconds) {
    GameBox* b = box();
    if (!b)
        return;
    b->onlineSeconds = daySeconds;
    // Whole minutes, rounded down: 3599 seconds give 59, which brings no reminder, and 3600 give
    // 60, the one-hour mark in onOnlineMinute.
    b->onlineMinutes = onlineSeconds / 60;
    onOnlineMinute(b->onlineMinutes, 1);
}

void CStateLobbyNew::eventNetSystemAnnouncement(intptr_t kind, const std::string* text) {
    // Other kinds are ignored. A null text is still shown, as an empty announcement.
    if (kind != 0 && kind != 1)
        return;
    const GameBox* b = box();
    const std::string shown = text ? *text : std::string();
    if (IGuiFrameBar* bar = boxgui::form(b, &IGuiApplication::getFrameBar))
        bar->showAnnouncement(shown.c_str());
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    if (b && b->chat)
        b->chat->showLobbyPromptInfo("%s", shown.c_str());
}

void CStateLobbyNew::eventNetLobby173(int32_t gold) {
    CStateGameNew::eventNetLobby173(gold);
    const GameBox* b = box();
    IGuiUserInfoBar* bar = boxgui::form(b, &IGuiApplication::getUserInfoBar);
    if (!bar || !b->gameInfo)
        return;
    // The level tip for my own player record is filled in first, then shown on the bar together
    // with the gold from the message.
    GuiUserInfo info;
    b->gameInfo->getLevelUpgradeTip(rooms::myPlayer(b), info);
    bar->setUserInfo(&info, gold);
}
