// The process-wide table of the armature records read from documents:
// armatures and animations by name, texture pieces by armature name and
// texture name. Adding keeps the record already stored under a name.
//
// Thread contract: GUI thread only; not locked.
#pragma once

#include "giftfx/engine/ArmatureData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class ArmatureDataStore {
public:
    // The single store, created on the first call.
    static ArmatureDataStore* instance();
    // Deletes the store; a later instance() creates a new, empty one.
    static void destroyInstance();

    bool clear();
    // Counts every change of the tables (adding, removing, clearing) and
    // every store deleted, over the whole process, so that a record resolved
    // at one count is known stale at another, even when a new record took the
    // old one's address.
    static uint64_t generation() { return generation_; }

    void addArmature(const std::string& name, const SharedHandle<ArmatureData>& armature);
    SharedHandle<ArmatureData> armature(const std::string& name) const;
    void removeArmature(const std::string& name);

    void addAnimation(const std::string& name, const SharedHandle<AnimationData>& animation);
    SharedHandle<AnimationData> animation(const std::string& name) const;
    void removeAnimation(const std::string& name);

    void addTexture(const std::string& armatureName, const std::string& textureName,
                    const SharedHandle<TextureData>& texture);
    SharedHandle<TextureData> texture(const std::string& armatureName, const std::string& textureName) const;
    // Drops the armature's inner table with its last texture.
    void removeTexture(const std::string& armatureName, const std::string& textureName);

private:
    using TextureTable = std::map<std::string, SharedHandle<TextureData>>;

    std::map<std::string, SharedHandle<ArmatureData>> armatures_;
    std::map<std::string, SharedHandle<AnimationData>> animations_;
    std::map<std::string, TextureTable> textures_;
    static uint64_t generation_;

    static std::unique_ptr<ArmatureDataStore> instance_;
};
