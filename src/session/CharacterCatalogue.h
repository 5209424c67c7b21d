#pragma once
// The costume catalogue the lobby reads: one Character per costume index, with its headshot and
// whether this player has unlocked it, and the two headshot sizes. It lives on the menu scene's
// session menu object. The characters screen evaluates the unlock rules when the menu starts
// (progression/UnlockRules.h); a catalogue nobody evaluated keeps every costume open.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "progression/UnlockRules.h"

namespace quarrow {

struct Character {
    std::string name;
    std::string headshot;  // texture name of the portrait
    bool unlocked = true;
    std::vector<UnlockRequirements> unlockRequirements;  // all must be met; none: always open
};

class CharacterCatalogue : public Component {
public:
    std::vector<Character> characters;
    glm::vec2 rokratHeadshotDimensions{150.0f, 110.0f};
    glm::vec2 defaultHeadshotDimensions{110.0f, 110.0f};

    // The catalogue's names in index order (what IntersceneGlobal carries into the game).
    std::vector<std::string> Names() const;
    // The entry of a costume index, or null outside the catalogue.
    const Character* At(int costume) const;
    // Development only: every costume open until the menu loads again.
    void CheatUnlockCharacters();
};

// The portrait texture of a costume, rendered from its model ("headshot:Kratman").
std::string HeadshotTexture(const std::string& costumeName);

}  // namespace quarrow
