/*
 * Places the camera each frame from the living players' positions. Update averages their x and z,
 * adds the offsets and the zoom rise, stores that resting point and sets the position to it plus
 * the shake from Kicked. Keeping the resting point apart lets a running shake finish after the
 * last player is gone without the camera drifting.
 */
#include "player/CameraScript.h"

#include <algorithm>
#include <cmath>

#include "match/InGameManager.h"
#include "platform/core/Engine.h"
#include "platform/model/Effects.h"
#include "platform/settings/SettingsStore.h"

namespace quarrow {

void CameraScript::Awake() {
    const float stored = engine().settings().GetFloat("cameraZoomSensitivity", 0.0f);
    // A damaged setting must not fling the camera away: the menu keeps it in 0..1.
    userSensitivity = std::isfinite(stored) ? std::clamp(stored, 0.0f, 1.0f) : 0.0f;
    kickOn = engine().settings().GetInt(CameraKick::kSettingKey, 1) != 0;
}

// The follow's position plus this frame's shake; the shake never moves where the follow rests.
glm::vec3 CameraScript::Kicked(glm::vec3 rest) {
    // Nearness is measured on the ground, height ignored, from the resting point with zOffset
    // taken back off.
    for (const Effects::Kick& k : Effects::Of(engine()).TakeKicks())
        if (kickOn)
            kick.Add(k.strength, glm::distance(glm::vec2(k.position.x, k.position.z),
                                               glm::vec2(rest.x, rest.z - zOffset)));
    return rest + kick.Advance(engine().time().deltaTime);
}

void CameraScript::Update() {
    inGameManager = manager_.Get(engine());
    if (!inGameManager) return;
    std::vector<GameObject*> alive;
    for (const ObjectRef& ref : inGameManager->alivePlayers)
        if (GameObject* p = ref.get()) alive.push_back(p);
    if (alive.empty()) {
        if (placed_ && kick.trauma() > 0.0f) transform().SetPosition(Kicked(rest_));
        return;
    }
    const std::size_t n = alive.size();
    // The sums must be zero here; the end of Update clears them for the next frame.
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
    // With the default offsets, sensitivity 0.5 and two players 10 apart, y = 18 - 1.5 + 10 * 0.6
    // * 0.5 = 19.5.
    glm::vec3 at{
        avgX + xOffset,
        yOffset + dynamicYOffset + distanceMagnitude * dynamicSensitivity * userSensitivity,
        avgZ + zOffset};
    if (n > 1) at.z += zOffsetCoop;
    rest_ = at;
    placed_ = true;
    transform().SetPosition(Kicked(at));
    sumX = sumZ = 0.0f;
}

}  // namespace quarrow
