/*
 * Holds the loaded records in three maps of shared handles behind one object that is made on
 * demand. Each method that adds or clears also raises a static counter, which lives outside the
 * object and so keeps climbing when the store is destroyed and made again. Lookups leave the
 * counter alone, so a holder of a resolved record can compare counts to learn whether it must look
 * the record up again.
 */
#include "giftfx/engine/ArmatureDataStore.h"

std::unique_ptr<ArmatureDataStore> ArmatureDataStore::instance_;
uint64_t ArmatureDataStore::generation_ = 0;

ArmatureDataStore* ArmatureDataStore::instance() {
    if (!instance_)
        instance_ = std::make_unique<ArmatureDataStore>();
    return instance_.get();
}

void ArmatureDataStore::destroyInstance() {
    ++generation_;
    instance_.reset();
}

bool ArmatureDataStore::clear() {
    ++generation_;
    armatures_.clear();
    animations_.clear();
    textures_.clear();
    return true;
}

// emplace leaves an existing entry alone: a second add under the same name keeps the first handle,
// yet the count still goes up. To replace a record, remove it first.
void ArmatureDataStore::addArmature(const std::string& name, const SharedHandle<ArmatureData>& armature) {
    ++generation_;
    armatures_.emplace(name, armature);
}

SharedHandle<ArmatureData> ArmatureDataStore::armature(const std::string& name) const {
    return findRecord(armatures_, name);
}

void ArmatureDataStore::removeArmature(const std::string& name) {
    ++generation_;
    armatures_.erase(name);
}

void ArmatureDataStore::addAnimation(const std::string& name, const SharedHandle<AnimationData>& animation) {
    ++generation_;
    animations_.emplace(name, animation);
}

SharedHandle<AnimationData> ArmatureDataStore::animation(const std::string& name) const {
    return findRecord(animations_, name);
}

void ArmatureDataStore::removeAnimation(const std::string& name) {
    ++generation_;
    animations_.erase(name);
}

void ArmatureDataStore::addTexture(const std::string& armatureName, const std::string& textureName,
                                   const SharedHandle<TextureData>& texture) {
    ++generation_;
    // The index operator creates the armature's inner table on its first texture, while the const
    // lookup below uses find and creates nothing.
    textures_[armatureName].emplace(textureName, texture);
}

SharedHandle<TextureData> ArmatureDataStore::texture(const std::string& armatureName,
                                                     const std::string& textureName) const {
    const auto it = textures_.find(armatureName);
    return it == textures_.end() ? SharedHandle<TextureData>() : findRecord(it->second, textureName);
}

void ArmatureDataStore::removeTexture(const std::string& armatureName, const std::string& textureName) {
    // With no table for this armature nothing changes, so the count stays as it is.
    const auto it = textures_.find(armatureName);
    if (it == textures_.end())
        return;
    ++generation_;
    it->second.erase(textureName);
    if (it->second.empty())
        textures_.erase(it);
}
