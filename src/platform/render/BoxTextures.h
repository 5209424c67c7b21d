#pragma once
// The textures a ModelBox may name, made at start-up as small pixel-art tiles (one per unit of a
// box's face) in one texture array, so textured and plain boxes share one draw:
//   "brick", "planks", "metal", "concrete", "tiles", "crate", "hazard", "grass", "carpet",
//   "screen"
// An unknown name draws the box in its plain colour (and is logged once).
#include <string_view>
#include <vector>

#include "platform/render/Gl.h"

namespace quarrow {

class BoxTextures {
public:
    static constexpr int kSize = 32;  // texels per side of every tile

    BoxTextures();
    ~BoxTextures();
    BoxTextures(const BoxTextures&) = delete;
    BoxTextures& operator=(const BoxTextures&) = delete;

    // The layer of a texture name; 0 (plain white) for "" or an unknown name.
    int Layer(std::string_view name) const;
    void Bind(int unit) const;

    static const std::vector<std::string_view>& Names();

private:
    GLuint texture_ = 0;
    mutable std::vector<std::string> warned_;
};

}  // namespace quarrow
