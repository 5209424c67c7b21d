#include "player/CameraScript.h"

#include <algorithm>
#include <cmath>

#include "match/InGameManager.h"
#include "platform/settings/SettingsStore.h"

namespace quarrow {

void CameraScript::Awake() {
    const float stored = engine().settings().GetFloat("cameraZoomSensitivity", 0.0f);
    // A damaged setting must not fling the camera away: the menu keeps it in 0..1.
    userSensitivity = std::isfinite(stored) ? std::clamp(stored, 0.0f, 1.0f) : 0.0f;
}

void CameraScript::Update() {
    inGameManager = manager_.Get(engine());
    if (!inGameManager) return;
    std::vector<GameObject*> alive;
    for (const ObjectRef& ref : inGameManager->alivePlayers)
        if (GameObject* p = ref.get()) alive.push_back(p);
    if (alive.empty()) return;
    const std::size_t n = alive.size();
    for (GameObject* p : alive) {
        const glm::vec3 at = p->transform().position();
        sumX += at.x;
        sumZ += at.z;
    }
    if (n >= 2) {
        const glm::vec3 a = alive[0]->transform().position(), b = alive[1]->transform().position();
        distanceMagnitude = glm::length(glm::vec2(a.x - b.x, a.z - b.z));
        dynamicYOffset = -3.0f * userSensitivity;
    } else {
        dynamicYOffset = 0.0f;
    }
    avgX = sumX / float(n);
    avgZ = sumZ / float(n);
    glm::vec3 at{
        avgX + xOffset,
        yOffset + dynamicYOffset + distanceMagnitude * dynamicSensitivity * userSensitivity,
        avgZ + zOffset};
    if (n > 1) at.z += zOffsetCoop;
    transform().SetPosition(at);
    sumX = sumZ = 0.0f;
}

}  // namespace quarrow
