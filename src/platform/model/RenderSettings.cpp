#include "platform/model/RenderSettings.h"

#include "platform/core/Log.h"

namespace quarrow {

void RenderSettings::Load(const SettingsStore& s, bool software) {
    // A software renderer cannot yet hold 60 frames a second with shadows over a crowd: off
    // there unless asked for.
    shadows = s.GetInt("shadows", shadows && !software ? 1 : 0) != 0;
    localLights = s.GetInt("nightLights", localLights ? 1 : 0) != 0;
    const int size = s.GetInt("shadowMapSize", shadowMapSize);
    if (size >= 256 && size <= 8192)
        shadowMapSize = size;
    else
        Log::Warningf("Stored shadowMapSize {} is outside 256..8192; using {}", size,
                      shadowMapSize);
    const float scale = s.GetFloat("renderScale", renderScale);
    if (scale >= kMinRenderScale && scale <= 1.0f)
        renderScale = scale;
    else
        Log::Warningf("Stored renderScale {} is outside {}..1; using {}", scale, kMinRenderScale,
                      renderScale);
}

}  // namespace quarrow
