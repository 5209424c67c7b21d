/*
 * Turns hex colour text into screen values and converts colours between the sRGB curve and linear
 * light. Parsing does no conversion, so a caller that needs linear values passes the result
 * through ScreenToLinear.
 */
#include "platform/data/Colour.h"

#include <algorithm>
#include <cmath>

namespace quarrow {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

float ToLinear(float screen) {
    // The sRGB curve is a straight line near black and a power above it.
    return screen <= 0.04045f ? screen / 12.92f : std::pow((screen + 0.055f) / 1.055f, 2.4f);
}

float ToScreen(float linear) {
    linear = std::clamp(linear, 0.0f, 1.0f);
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

}  // namespace

std::optional<glm::vec4> ParseScreenColour(std::string_view text) {
    // The length is tested first, so empty text never reaches text[0].
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    glm::vec4 out{1.0f};
    for (std::size_t i = 1; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // i is 1, 3, 5, 7, giving channels 0 to 3. The pair "80" is 8 * 16 + 0 = 128, about 0.502.
        out[int(i / 2)] = float(hi * 16 + lo) / 255.0f;
    }
    return out;
}

glm::vec4 ScreenToLinear(const glm::vec4& c) {
    return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b), c.a};
}

glm::vec4 LinearToScreen(const glm::vec4& c) {
    return {ToScreen(c.r), ToScreen(c.g), ToScreen(c.b), c.a};
}

}  // namespace quarrow
