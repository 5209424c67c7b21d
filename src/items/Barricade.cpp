/*
 * Keeps the object's name in step with the replicated one, snaps the barricade's heading at
 * placement and counts its destruction in the stats.
 */
#include "items/Barricade.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/settings/SettingsStore.h"
#include "progression/StatWrites.h"

namespace quarrow {

void Barricade::Attached() {
    AttachItem();
    state().Subscribe("Name", [this] { SetName(); });
}

void Barricade::SetName() {
    gameObject().name = state().Name();
}

float Barricade::Closest8Direction(float yaw, const std::vector<float>& directions) {
    float result = 360.0f, best = 360.0f;
    for (float e : directions) {
        // The strict comparison keeps the earlier entry on a tie: 22.5 lies equally far from 0 and
        // 45 and gives 0.
        if (std::abs(yaw - e) < best) {
            result = e;
            best = std::abs(yaw - e);
        }
    }
    return result;
}

float Barricade::Closest8Direction(const Transform& playerTransform) const {
    return Closest8Direction(playerTransform.yaw(), eightDirections);
}

void Barricade::SetRotation(const Transform& playerTransform) {
    // The snapped yaw is applied on top of the current rotation, so a second call at heading 90
    // would leave the barricade at 180.
    transform().SetRotation(YawRotation(Closest8Direction(playerTransform)) *
                            transform().rotation());
}

void Barricade::OnHealthUsedUp() {
    AddStat(engine().settings(), "barricadesDestroyed", 1);
}

}  // namespace quarrow
