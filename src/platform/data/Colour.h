#pragma once
// The one way colours are read: "#rrggbb" or "#rrggbbaa" (hex digits of either case), as seen on
// screen (sRGB), as every data file writes them. The interface paints screen values as they are;
// the renderer lights and blends in linear light, so what it is given goes through
// ScreenToLinear (the exact sRGB curve; alpha is never converted).
#include <glm/glm.hpp>
#include <optional>
#include <string_view>

namespace quarrow {

// The screen colour written so, alpha 1 when not given; none for any other text.
std::optional<glm::vec4> ParseScreenColour(std::string_view text);

glm::vec4 ScreenToLinear(const glm::vec4& screen);
glm::vec4 LinearToScreen(const glm::vec4& linear);  // channels clamped to 0..1 first

}  // namespace quarrow
