/*
 * Reads box lists from data tables, checking sizes and colours on the way, and adds them to an
 * object's model. Colours are written in sRGB and converted to linear values as they are read.
 */
#include "items/BoxModelData.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/data/DataFile.h"
#include "platform/model/BlockyModel.h"

namespace quarrow {
namespace {
// The standard sRGB decoding curve: a straight line near black and a power curve above it.
float Linear(float srgb) {
    return srgb <= 0.04045f ? srgb / 12.92f : std::pow((srgb + 0.055f) / 1.055f, 2.4f);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

glm::vec4 ReadDataColour(const DataTable& t, std::string_view key) {
    const std::string text = t.String(key);
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        t.Fail(key, "expected a colour written \"#rrggbb\" or \"#rrggbbaa\"");
    glm::vec4 out{1.0f};
    // Takes two digits at a time, and i / 2 maps positions 1, 3, 5 and 7 to channels 0 to 3. In
    // "#ff8000" the green pair 80 is 128, so 0.502, which becomes about 0.216 once linear. Without
    // a fourth pair, alpha stays 1.
    for (std::size_t i = 1; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) t.Fail(key, "a colour has hexadecimal digits only (0-9, a-f)");
        out[int(i / 2)] = float(hi * 16 + lo) / 255.0f;
    }
    // Alpha is left out because it is a coverage value, not an sRGB-encoded one.
    for (int c = 0; c < 3; ++c) out[c] = Linear(out[c]);
    return out;
}

BoxList ReadBoxes(const DataTable& t, std::string_view key) {
    BoxList out;
    for (const DataTable& box : t.Tables(key)) {
        BoxData b;
        b.size = box.Vec3("size");
        if (b.size.x <= 0.0f || b.size.y <= 0.0f || b.size.z <= 0.0f)
            box.Fail("size", "every side must be above 0");
        b.at = box.Vec3("at");
        b.colour = ReadDataColour(box, "colour");
        b.emissive = box.Float("emissive", 0.0f);
        out.push_back(b);
    }
    if (out.empty()) t.Fail(key, "a model needs at least one box");
    return out;
}

BlockyModel& AddBoxes(GameObject& object, const BoxList& boxes) {
    BlockyModel* model = object.GetComponent<BlockyModel>();
    if (!model) model = &object.AddComponent<BlockyModel>();
    // Boxes are added to those the model already has, so calling this twice with one list doubles
    // them.
    for (const BoxData& b : boxes) model->AddBox(b.size, b.at, b.colour).emissive = b.emissive;
    return *model;
}

}  // namespace quarrow
