/*
 * Fades a started flash and passes its strength to the model.
 */
#include "enemies/HitFlash.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/model/BlockyModel.h"

namespace quarrow {

void HitFlash::Update() {
    if (left_ <= 0.0f) return;
    // Clamping makes the last write exactly 0, so no tint remains.
    left_ = std::max(0.0f, left_ - engine().time().deltaTime);
    if (BlockyModel* m = gameObject().GetComponentInChildren<BlockyModel>(true))
        m->flash = amount();
}

}  // namespace quarrow
