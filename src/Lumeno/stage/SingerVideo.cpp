/*
 * Turns a room kind's singer window into the pair of facade calls that open and close the singer's
 * video. A null kind must be ruled out first, and both calls need the same kind to act on the same
 * window.
 */
#include "stage/SingerVideo.h"

#include "av/IAv.h"
#include "store/GameInfo.h"

namespace singervideo {

const rooms::RoomKind* myRoomKind(CGameInfo* info) {
    return info ? rooms::roomKind(info->getMyRoomInfo().roomType) : nullptr;
}

void open(Av::IAv& av, const rooms::RoomKind& kind, int32_t singer) {
    switch (kind.singerWindow) {
        case rooms::SingerWindow::kSingerVideo: av.singerOpenVideo(singer); break;
        case rooms::SingerWindow::kHostVideo: av.greenerOpenVideo(singer); break;
    }
}

void close(Av::IAv& av, const rooms::RoomKind& kind, int32_t singer) {
    switch (kind.singerWindow) {
        case rooms::SingerWindow::kSingerVideo: av.singerCloseVideo(singer); break;
        case rooms::SingerWindow::kHostVideo: av.greenerCloseVideo(singer); break;
    }
}

}  // namespace singervideo
