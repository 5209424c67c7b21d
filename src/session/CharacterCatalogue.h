#pragma once
// The costume catalogue the lobby reads: one Character per costume index, with its headshot and
// whether this player has unlocked it, and the two headshot sizes. It lives on the menu scene's
// session menu object. Until the unlock rules are evaluated every costume counts as unlocked.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace quarrow {

struct Character {
    std::string name;
    std::string headshot;  // texture name of the portrait
    bool unlocked = true;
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
};

// The portrait texture of a costume, rendered from its model ("headshot:Kratman").
std::string HeadshotTexture(const std::string& costumeName);

}  // namespace quarrow
