#pragma once
// A weapon store: the weapon it sells, and the goods on its counter turning one degree per frame
// and swelling and shrinking by bounceGrowth of their size.
#include <glm/glm.hpp>

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace quarrow {

class WeaponStore : public Component {
public:
    // Scene data (the store's template, data/items.toml).
    std::string weaponName;  // the weapon sold
    ObjectRef weaponModel;   // the goods on the counter
    float bounceGrowth = 0.12f;
    glm::vec3 bounceSpeed{0.25f};  // scale change per second
    float modelSpinSpeed = 60.0f;  // only its sign matters

    // Derived on start.
    glm::vec3 maxScale{1.0f}, minScale{1.0f};
    glm::vec3 bounceSpeedPositive{0.0f}, bounceSpeedNegative{0.0f};
    glm::vec3 modelSpinVector{0.0f};

    void Start() override;
    void Update() override;
};

}  // namespace quarrow
