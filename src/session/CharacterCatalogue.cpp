/*
 * Looks costumes up by index, which is their position in the characters vector, so reordering it
 * changes what a costume number means.
 */
#include "session/CharacterCatalogue.h"

#include "platform/core/Log.h"

namespace quarrow {

std::vector<std::string> CharacterCatalogue::Names() const {
    std::vector<std::string> names;
    names.reserve(characters.size());
    for (const Character& c : characters) names.push_back(c.name);
    return names;
}

// The pointer goes into the vector: adding or removing characters can invalidate it.
const Character* CharacterCatalogue::At(int costume) const {
    if (costume < 0 || costume >= int(characters.size())) return nullptr;
    return &characters[std::size_t(costume)];
}

void CharacterCatalogue::CheatUnlockCharacters() {
    for (Character& c : characters) c.unlocked = true;
    Log::Info("Cheat unlocked all characters");
}

std::string HeadshotTexture(const std::string& costumeName) {
    return "headshot:" + costumeName;
}

}  // namespace quarrow
