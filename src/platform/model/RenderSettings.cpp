/*
 * Reads stored values over the current ones: each field's present value is the fallback handed to
 * the store, and a number out of range leaves its field as it was.
 */
#include "platform/model/RenderSettings.h"

#include "platform/core/Log.h"

namespace quarrow {

void RenderSettings::Load(const SettingsStore& s) {
    shadows = s.GetInt("shadows", shadows ? 1 : 0) != 0;
    localLights = s.GetInt("nightLights", localLights ? 1 : 0) != 0;
    const int size = s.GetInt("shadowMapSize", shadowMapSize);
    if (size >= 256 && size <= 8192)
        shadowMapSize = size;
    else
        Log::Warningf("Stored shadowMapSize {} is outside 256..8192; using {}", size,
                      shadowMapSize);
    const float scale = s.GetFloat("renderScale", renderScale);
    // A NaN fails the comparison, so it is refused as well.
    if (scale >= kMinRenderScale && scale <= 1.0f)
        renderScale = scale;
    else
        Log::Warningf("Stored renderScale {} is outside {}..1; using {}", scale, kMinRenderScale,
                      renderScale);
}

}  // namespace quarrow
