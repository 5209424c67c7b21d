#pragma once
// How each costume looks (data/costumes.toml): the blocky person's colours and hair, and the
// pieces that make the costume (hats, helmets, masks, coats, badges), and the model built from
// it: six objects (head, torso, arms, legs), each a BlockyModel with the part the player's clips
// pose ("head", "torso", "armR", "armL", "legR", "legL").
#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

#include "platform/data/DataFile.h"

namespace quarrow {

class GameObject;
struct Costumes;

// One box of a costume, relative to its body part's pivot (the neck, the hips, a shoulder).
struct CostumePiece {
    std::string
        part;  // "head", "torso", "rightArm", "leftArm", "rightLeg", "leftLeg", "arms", "legs"
    glm::vec3 size{0.1f};
    glm::vec3 at{0.0f};
    glm::vec3 turn{0.0f};    // degrees about X, Y, Z
    glm::vec4 colour{1.0f};  // linear
    std::string texture;
    float glow = 0.0f;
};

struct CostumeLook {
    std::string name;
    glm::vec4 skin{1.0f}, hair{1.0f}, eyes{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 shirt{1.0f}, trousers{1.0f}, shoes{1.0f};
    std::optional<glm::vec4> gloves, belt;
    std::string hairStyle = "short";  // short, long, ponytail, bald
    std::string sleeves = "long";     // long, short
    std::string texture;              // of the shirt and trousers ("" plain, "metal" for gold)
    float glow = 0.0f;                // of the clothes (the golden costumes shine)
    std::vector<CostumePiece> pieces;
};

// Reads every [[costume]]; a bad colour, part or style throws DataError naming the key. The
// names must be exactly the given ones, each once, in any order (the file's order is the
// catalogue's).
std::vector<CostumeLook> LoadCostumeLooks(const DataTable& root,
                                          const std::vector<std::string>& names);

// Where the six parts turn, relative to the player's feet (the model faces +Z).
struct BodyPivots {
    static inline const glm::vec3 head{0.0f, 1.28f, 0.0f};
    static inline const glm::vec3 torso{0.0f, 0.68f, 0.0f};
    static inline const glm::vec3 rightArm{0.36f, 1.2f, 0.0f};
    static inline const glm::vec3 leftArm{-0.36f, 1.2f, 0.0f};
    static inline const glm::vec3 rightLeg{0.13f, 0.68f, 0.0f};
    static inline const glm::vec3 leftLeg{-0.13f, 0.68f, 0.0f};
};

// Builds the costume's six part objects under parent (named "<costume> head", ...) and fills
// the body-part set.
void BuildCostumeParts(GameObject& parent, const CostumeLook& look, Costumes& out);

}  // namespace quarrow
