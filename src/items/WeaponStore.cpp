/*
 * Spins a store's model and swings its size between two limits that Start takes from the model's
 * first scale.
 */
#include "items/WeaponStore.h"

namespace quarrow {

void WeaponStore::Start() {
    bounceSpeedPositive = bounceSpeed;
    bounceSpeedNegative = -bounceSpeed;
    if (GameObject* model = weaponModel.get()) {
        // A scale of 1 with a growth of 0.1 swings between 0.9 and 1.1.
        maxScale = model->transform().localScale * (1.0f + bounceGrowth);
        minScale = model->transform().localScale * (1.0f - bounceGrowth);
    }
    modelSpinVector = {0.0f, modelSpinSpeed * engine().time().deltaTime, 0.0f};
    glm::vec3 p = transform().position();
    p.y = -1.0f;
    transform().SetPosition(p);
}

void WeaponStore::Update() {
    GameObject* model = weaponModel.get();
    if (!model) return;
    Transform& t = model->transform();
    // One degree per frame about the vertical axis, in the sense of the spin speed.
    if (glm::length(modelSpinVector) > 1e-5f) {
        const glm::vec3 step = glm::normalize(modelSpinVector);
        t.localRotation = glm::quat(glm::radians(step)) * t.localRotation;
    }
    t.localScale += bounceSpeed * engine().time().deltaTime;
    // Sets the sign instead of flipping it, so an overshoot lasting two frames does not turn the
    // size back outwards.
    if (t.localScale.x >= maxScale.x)
        bounceSpeed = bounceSpeedNegative;
    else if (t.localScale.x <= minScale.x)
        bounceSpeed = bounceSpeedPositive;
}

}  // namespace quarrow
