// A song of mine queued in a real song library, with both its files (the
// texts "media" and "dat") in the library's folder.
#pragma once

#include "stage/SongStorage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace roomtest {

// Fails the test when a path cannot be made or the queue refuses the song.
inline void queueSongWithFiles(CSongStorage& library, int32_t songId, const std::string& label,
                               int32_t playerParam, std::string* mediaPath = nullptr,
                               std::string* dataPath = nullptr) {
    std::filesystem::create_directories(library.folder());
    std::string media, data;
    ASSERT_TRUE(library.songPath(songId, label, ".vsk", media));
    ASSERT_TRUE(library.songPath(songId, label, ".dat", data));
    std::ofstream(media) << "media";
    std::ofstream(data) << "dat";
    SongQueueEntry entry{};
    entry.songId = songId;
    entry.playerParam = playerParam;
    entry.mediaSize = 5;
    entry.dataSize = 3;
    std::strcpy(entry.label, label.c_str());
    ASSERT_EQ(library.queueSong(entry), 0);
    if (mediaPath)
        *mediaPath = media;
    if (dataPath)
        *dataPath = data;
}

}  // namespace roomtest
