/*
 * Paints small tile textures in code and uploads them as one texture array. Each painter turns a
 * texel position into a colour multiplier, many of them using Hash for variation that repeats on
 * every run; the constructor calls them in table order. A texture's layer is its place in that
 * table plus one, since layer 0 is white, and Layer finds it by name. The object owns the GL
 * texture, so it must be made, used and destroyed with a GL context current.
 */
#include "platform/render/BoxTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/Log.h"

namespace quarrow {
namespace {

constexpr int N = BoxTextures::kSize;

struct Rgb {
    float r, g, b;
};

// Repeatable per-texel variation.
float Hash(int x, int y, int salt) {
    // Unsigned arithmetic wraps by definition, so the large products are fine; the division brings
    // the result into 0 to 1. Another salt gives a different pattern at the same texels.
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u +
                      std::uint32_t(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float(h ^ (h >> 16)) / float(0xFFFFFFFFu);
}

// Textures multiply the box colour, so they are mostly light greys with their pattern in shade.
using Painter = Rgb (*)(int x, int y);

Rgb Brick(int x, int y) {
    // Rows are 8 texels high and odd rows shift by half a brick: the joint is at x 0 in row 0 but
    // at x 8 in row 1, where (8 + 8) % 16 is 0.
    const int row = y / 8;
    const int bx = (x + (row % 2) * 8) % 16;
    const bool mortar = y % 8 == 0 || bx == 0;
    const float v =
        mortar ? 0.62f : 0.9f + 0.1f * Hash(x / 16 + row * 7, row, 1) - 0.06f * Hash(x, y, 2);
    return {v, v, v};
}
Rgb Planks(int x, int y) {
    const int plank = x / 8;
    const bool gap = x % 8 == 0;
    // The board's number and hash shift the sine, so the grain doesn't line up across neighbouring
    // boards.
    const float grain =
        0.05f * std::sin(float(y) * 0.7f + float(plank) * 2.0f + Hash(plank, 0, 3) * 6.0f);
    const float v = gap ? 0.55f : 0.88f + grain + 0.06f * Hash(plank, 1, 4) - 0.05f * Hash(x, y, 5);
    return {v, v * 0.97f, v * 0.93f};
}
Rgb Metal(int x, int y) {
    const bool seam = x % 16 == 0 || y % 16 == 0;
    const bool rivet = (x % 16 == 3 || x % 16 == 13) && (y % 16 == 3 || y % 16 == 13);
    const float v = seam ? 0.6f : rivet ? 1.0f : 0.86f + 0.04f * Hash(x, y / 2, 6);
    return {v, v, v};
}
Rgb Concrete(int x, int y) {
    const float v = 0.84f + 0.1f * Hash(x / 2, y / 2, 7) + 0.05f * Hash(x, y, 8) -
                    (Hash(x, y, 9) > 0.97f ? 0.2f : 0.0f);
    return {v, v, v};
}
Rgb Tiles(int x, int y) {
    const bool grout = x % 16 == 0 || y % 16 == 0;
    const bool dark = ((x / 16) + (y / 16)) % 2 == 0;
    const float v = grout ? 0.6f : (dark ? 0.82f : 0.95f) + 0.03f * Hash(x, y, 10);
    return {v, v, v};
}
Rgb Crate(int x, int y) {
    const bool frame = x < 3 || y < 3 || x >= N - 3 || y >= N - 3;
    // Both diagonals are three texels wide, since the difference may be -1, 0 or 1.
    const bool brace = std::abs(x - y) < 2 || std::abs(x - (N - 1 - y)) < 2;
    const float v = frame || brace ? 0.72f : 0.92f + 0.04f * std::sin(float(y) * 0.9f);
    return {v, v * 0.95f, v * 0.88f};
}
Rgb Hazard(int x, int y) {
    // The stripes repeat every 16 texels, which divides the tile's 32, so they run on across tile
    // edges.
    const bool stripe = ((x + y) / 8) % 2 == 0;
    return stripe ? Rgb{1.0f, 0.82f, 0.15f} : Rgb{0.18f, 0.18f, 0.2f};
}
Rgb Grass(int x, int y) {
    const float v = 0.8f + 0.2f * Hash(x, y, 11);
    return {v * 0.9f, v, v * 0.85f};
}
Rgb Carpet(int x, int y) {
    const bool diamond = (std::abs((x % 16) - 8) + std::abs((y % 16) - 8)) < 5;
    const float v = diamond ? 0.75f : 0.92f + 0.04f * Hash(x, y, 12);
    return {v, v, v};
}
Rgb Screen(int x, int y) {
    const float scan = y % 3 == 0 ? 0.8f : 1.0f;
    const bool text =
        y > 6 && y < N - 6 && x > 5 && x < N - 5 && y % 5 < 2 && Hash(x / 3, y / 5, 13) > 0.35f;
    const float v = (text ? 1.0f : 0.55f) * scan;
    return {v * 0.8f, v, v * 0.85f};
}

struct Entry {
    std::string_view name;
    Painter paint;
};
// The order fixes the layers, brick being 1 and screen 10; the layer count follows the table's
// size.
const Entry kTextures[] = {{"brick", Brick},       {"planks", Planks}, {"metal", Metal},
                           {"concrete", Concrete}, {"tiles", Tiles},   {"crate", Crate},
                           {"hazard", Hazard},     {"grass", Grass},   {"carpet", Carpet},
                           {"screen", Screen}};

}  // namespace

const std::vector<std::string_view>& BoxTextures::Names() {
    // Built once, on the first call. The views point at string literals, so they stay valid.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const Entry& e : kTextures) n.push_back(e.name);
        return n;
    }();
    return names;
}

BoxTextures::BoxTextures() {
    // Layer 0 is plain white, for boxes without a texture.
    const int layers = int(std::size(kTextures)) + 1;
    std::vector<std::uint8_t> pixels(std::size_t(N * N * 4 * layers));
    for (int l = 0; l < layers; ++l)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                // Textures multiply linear colours; stored as their square roots, the encoding of
                // the framebuffer (the shaders square them back where they need linear values).
                const Rgb c = l == 0 ? Rgb{1, 1, 1} : kTextures[l - 1].paint(x, y);
                // Texels go layer by layer, then row by row, 4 bytes each: layer 1, y 2, x 3
                // starts at ((32 + 2) * 32 + 3) * 4 = 4364.
                std::uint8_t* p = &pixels[std::size_t(((l * N + y) * N + x) * 4)];
                // A value of 0.62 is stored as 201, since its square root is about 0.787.
                p[0] = std::uint8_t(std::lround(std::sqrt(std::clamp(c.r, 0.0f, 1.0f)) * 255.0f));
                p[1] = std::uint8_t(std::lround(std::sqrt(std::clamp(c.g, 0.0f, 1.0f)) * 255.0f));
                p[2] = std::uint8_t(std::lround(std::sqrt(std::clamp(c.b, 0.0f, 1.0f)) * 255.0f));
                p[3] = 255;
            }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, N, N, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    // Crisp texels (the blocky look); one fetch per pixel, which the software renderer needs.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

BoxTextures::~BoxTextures() {
    glDeleteTextures(1, &texture_);
}

int BoxTextures::Layer(std::string_view name) const {
    if (name.empty()) return 0;
    for (int i = 0; i < int(std::size(kTextures)); ++i)
        if (kTextures[i].name == name) return i + 1;
    // warned_ is mutable so that this const lookup can remember the names already logged.
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        Log::Warningf("Unknown box texture \"{}\": drawn in its plain colour", name);
    }
    return 0;
}

void BoxTextures::Bind(int unit) const {
    // The chosen unit stays active afterwards, so later texture calls act on it.
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
}

}  // namespace quarrow
