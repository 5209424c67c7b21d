// Checks the end-to-end tests make on what the real game wrote:
//   e2e_tool screenshot FILE.png       the showroom's picture: not blank, and its compass (red
//                                      along +X, green along +Z, blue centre) where the axes
//                                      must appear: red to the right, green above
//   e2e_tool sound FILE.raw MIN_PEAK   16-bit stereo samples (SDL's disk driver): the loudest
//                                      reaches MIN_PEAK (or, with a negative MIN_PEAK, stays
//                                      below -MIN_PEAK: silence)
//   e2e_tool set-float DIR KEY VALUE   writes a setting into the profile DIR
//   e2e_tool set-int DIR KEY VALUE     writes an integer setting into the profile DIR
//   e2e_tool get-int DIR KEY           prints the integer stored under KEY in the profile DIR
//                                      (fails when it was never stored)
//   e2e_tool set-string DIR KEY VALUE  writes a text setting into the profile DIR
//   e2e_tool get-string DIR KEY        prints the text stored under KEY (fails when absent)
//   e2e_tool colour FILE X Y W H RRGGBB TOL MIN_FRACTION
//                                      at least MIN_FRACTION of the pixels of the rectangle are
//                                      within TOL (per channel) of the colour
//   e2e_tool crop IN.png X Y W H ZOOM OUT.png   a magnified piece, for looking at details
// Exit status 0 when the check holds; 1 with the reason on stderr when not.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/settings/SqliteSettingsStore.h"

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[std::size_t((y * w + x) * 3)]; }
};

bool Load(const char* file, Image& img) {
    int n = 0;
    unsigned char* data = stbi_load(file, &img.w, &img.h, &n, 3);
    if (!data) return false;
    img.rgb.assign(data, data + std::size_t(img.w) * std::size_t(img.h) * 3);
    stbi_image_free(data);
    return true;
}

struct Blob {
    double x = 0, y = 0;
    long count = 0;
};

template <typename Pred>
Blob Find(const Image& img, Pred pred) {
    Blob b;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const unsigned char* p = img.at(x, y);
            if (!pred(p[0], p[1], p[2])) continue;
            b.x += x;
            b.y += y;
            ++b.count;
        }
    if (b.count) {
        b.x /= double(b.count);
        b.y /= double(b.count);
    }
    return b;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "e2e_tool: %s\n", why.c_str());
    return 1;
}

int Screenshot(const char* file) {
    Image img;
    if (!Load(file, img)) return Fail(std::string("cannot read ") + file);
    // Not blank: the brightness varies.
    double sum = 0, sum2 = 0;
    const double n = double(img.w) * double(img.h);
    for (std::size_t i = 0; i < img.rgb.size(); i += 3) {
        const double l = 0.3 * img.rgb[i] + 0.59 * img.rgb[i + 1] + 0.11 * img.rgb[i + 2];
        sum += l;
        sum2 += l * l;
    }
    const double stddev = std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n)));
    std::printf("%dx%d, brightness %.1f +- %.1f\n", img.w, img.h, sum / n, stddev);
    if (stddev < 8.0) return Fail("the picture is (nearly) one colour");
    const Blob red = Find(img, [](int r, int g, int b) { return r > 220 && g < 50 && b < 50; });
    const Blob green = Find(img, [](int r, int g, int b) { return g > 220 && r < 60 && b < 60; });
    const Blob blue = Find(img, [](int r, int g, int b) { return b > 220 && r < 60 && g < 60; });
    std::printf(
        "red %ld px at (%.0f, %.0f), green %ld px at (%.0f, %.0f), blue %ld px at (%.0f, %.0f)\n",
        red.count, red.x, red.y, green.count, green.x, green.y, blue.count, blue.x, blue.y);
    if (red.count < 30 || green.count < 30 || blue.count < 30)
        return Fail("the compass is not in the picture");
    if (!(red.x > blue.x + 10)) return Fail("+X (red) is not to the right of the centre (blue)");
    if (!(green.y < blue.y - 10)) return Fail("+Z (green) is not above the centre (blue)");
    return 0;
}

int Sound(const char* file, double minPeak) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail(std::string("cannot read ") + file);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t samples = bytes.size() / 2;
    int peak = 0;
    for (std::size_t i = 0; i < samples; ++i) {
        const auto lo = std::uint8_t(bytes[2 * i]), hi = std::uint8_t(bytes[2 * i + 1]);
        const auto s = std::int16_t(std::uint16_t(lo | (hi << 8)));
        peak = std::max(peak, std::abs(int(s)));
    }
    std::printf("%zu samples (%.2f s of stereo at 44.1 kHz), peak %d\n", samples,
                double(samples) / 88200.0, peak);
    if (samples == 0) return Fail("no sound was written at all");
    if (minPeak >= 0 && peak < minPeak) return Fail("the sound is (nearly) silent");
    if (minPeak < 0 && peak >= -minPeak) return Fail("there is sound where there should be none");
    return 0;
}

int SetFloat(const char* dir, const char* key, const char* value) {
    auto store = quarrow::SqliteSettingsStore::Open(std::string(dir) + "/settings.db");
    if (!store) return Fail(std::string("cannot open the settings in ") + dir);
    store->SetFloat(key, std::strtof(value, nullptr));
    return 0;
}

int Crop(const char* file, int x0, int y0, int w, int h, int zoom, const char* out) {
    Image img;
    if (!Load(file, img)) return Fail(std::string("cannot read ") + file);
    zoom = std::max(1, zoom);
    std::vector<unsigned char> pixels(std::size_t(w * zoom) * std::size_t(h * zoom) * 3);
    for (int y = 0; y < h * zoom; ++y)
        for (int x = 0; x < w * zoom; ++x) {
            const int sx = std::min(img.w - 1, x0 + x / zoom),
                      sy = std::min(img.h - 1, y0 + y / zoom);
            for (int c = 0; c < 3; ++c)
                pixels[std::size_t((y * w * zoom + x) * 3 + c)] = img.at(sx, sy)[c];
        }
    return stbi_write_png(out, w * zoom, h * zoom, 3, pixels.data(), w * zoom * 3)
               ? 0
               : Fail("cannot write");
}

}  // namespace

int SetInt(const char* dir, const char* key, const char* value) {
    auto store = quarrow::SqliteSettingsStore::Open(std::string(dir) + "/settings.db");
    if (!store) return Fail(std::string("cannot open the settings in ") + dir);
    store->SetInt(key, std::atoi(value));
    return 0;
}

int GetInt(const char* dir, const char* key) {
    auto store = quarrow::SqliteSettingsStore::Open(std::string(dir) + "/settings.db");
    if (!store) return Fail(std::string("cannot open the settings in ") + dir);
    if (!store->HasKey(key)) return Fail(std::string("no value stored under ") + key);
    std::printf("%d\n", store->GetInt(key, 0));
    return 0;
}

int SetString(const char* dir, const char* key, const char* value) {
    auto store = quarrow::SqliteSettingsStore::Open(std::string(dir) + "/settings.db");
    if (!store) return Fail(std::string("cannot open the settings in ") + dir);
    store->SetString(key, value);
    return 0;
}

int GetString(const char* dir, const char* key) {
    auto store = quarrow::SqliteSettingsStore::Open(std::string(dir) + "/settings.db");
    if (!store) return Fail(std::string("cannot open the settings in ") + dir);
    if (!store->HasKey(key)) return Fail(std::string("no value stored under ") + key);
    std::printf("%s\n", store->GetString(key).c_str());
    return 0;
}

int Colour(const char* file, int x0, int y0, int w, int h, const char* hex, int tol,
           double minFraction) {
    Image img;
    if (!Load(file, img)) return Fail(std::string("cannot read ") + file);
    const unsigned long rgb = std::strtoul(hex, nullptr, 16);
    const int want[3] = {int(rgb >> 16 & 255), int(rgb >> 8 & 255), int(rgb & 255)};
    long inside = 0, matching = 0;
    for (int y = std::max(y0, 0); y < std::min(y0 + h, img.h); ++y)
        for (int x = std::max(x0, 0); x < std::min(x0 + w, img.w); ++x) {
            const unsigned char* p = img.at(x, y);
            ++inside;
            bool near = true;
            for (int c = 0; c < 3; ++c) near = near && std::abs(int(p[c]) - want[c]) <= tol;
            matching += near;
        }
    const double fraction = inside ? double(matching) / double(inside) : 0.0;
    std::printf("%s: %.3f of the rectangle is near #%s\n", file, fraction, hex);
    if (fraction < minFraction) return Fail("too little of that colour");
    return 0;
}

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "screenshot" && argc == 3) return Screenshot(argv[2]);
    if (cmd == "sound" && argc == 4) return Sound(argv[2], std::atof(argv[3]));
    if (cmd == "set-float" && argc == 5) return SetFloat(argv[2], argv[3], argv[4]);
    if (cmd == "set-int" && argc == 5) return SetInt(argv[2], argv[3], argv[4]);
    if (cmd == "get-int" && argc == 4) return GetInt(argv[2], argv[3]);
    if (cmd == "set-string" && argc == 5) return SetString(argv[2], argv[3], argv[4]);
    if (cmd == "get-string" && argc == 4) return GetString(argv[2], argv[3]);
    if (cmd == "colour" && argc == 10)
        return Colour(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                      std::atoi(argv[6]), argv[7], std::atoi(argv[8]), std::atof(argv[9]));
    if (cmd == "crop" && argc == 9)
        return Crop(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                    std::atoi(argv[6]), std::atoi(argv[7]), argv[8]);
    std::fprintf(
        stderr,
        "usage: e2e_tool "
        "screenshot|sound|set-float|set-int|get-int|set-string|get-string|colour|crop ...\n");
    return 2;
}
