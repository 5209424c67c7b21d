/*
 * Reads costume descriptions from a data table and builds a costume as a body of coloured boxes.
 * LoadCostumeLooks checks the tables against the game's list of names and reports bad data through
 * Fail. BuildCostumeParts then creates six child objects, one per body part, fills each with the
 * standard boxes for that part, adds the costume's own pieces and records the object in Costumes.
 */
#include "player/CostumeLook.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/data/Colour.h"
#include "platform/model/BlockyModel.h"
#include "player/PlayerCharacter.h"

namespace quarrow {
namespace {

// Names a piece may give as its part: the six body objects, plus "arms" and "legs", which put the
// piece on both sides.
constexpr const char* kParts[] = {"head",     "torso",   "rightArm", "leftArm",
                                  "rightLeg", "leftLeg", "arms",     "legs"};

std::optional<glm::vec4> OptionalColour(const DataTable& t, std::string_view key) {
    if (!t.Has(key)) return std::nullopt;
    return t.Colour(key);
}

glm::vec3 Vec3(const DataTable& t, std::string_view key, glm::vec3 fallback) {
    if (!t.Has(key)) return fallback;
    const std::vector<float> v = t.Floats(key);
    // This relies on Fail not returning: the next line reads v[0] to v[2] without another check.
    if (v.size() != 3) t.Fail(key, "expected three numbers: x, y, z");
    return {v[0], v[1], v[2]};
}

std::string OneOf(const DataTable& t, std::string_view key, std::string_view fallback,
                  std::initializer_list<std::string_view> allowed) {
    // The fallback goes through the same check, so it must be in the allowed list too.
    std::string v = t.String(key, fallback);
    if (std::find(allowed.begin(), allowed.end(), v) == allowed.end())
        t.Fail(key, fmt::format("\"{}\" is not one of: {}", v, fmt::join(allowed, ", ")));
    return v;
}

CostumePiece LoadPiece(const DataTable& t) {
    CostumePiece p;
    p.part = t.String("part");
    if (std::find(std::begin(kParts), std::end(kParts), p.part) == std::end(kParts))
        t.Fail("part",
               fmt::format("\"{}\" is not a body part ({})", p.part, fmt::join(kParts, ", ")));
    p.size = Vec3(t, "size", p.size);
    if (p.size.x <= 0 || p.size.y <= 0 || p.size.z <= 0) t.Fail("size", "must be positive");
    p.at = Vec3(t, "at", p.at);
    p.turn = Vec3(t, "turn", p.turn);
    p.colour = t.Colour("colour");
    p.texture = t.String("texture", "");
    // A glow outside 0 to 1 is pulled to the nearer end, while a bad part or size is reported as
    // an error.
    p.glow = std::clamp(t.Float("glow", 0.0f), 0.0f, 1.0f);
    return p;
}

CostumeLook LoadLook(const DataTable& t) {
    CostumeLook c;
    c.name = t.String("name");
    c.skin = t.Colour("skin");
    // Needs skin to be read first, as a costume without a hair colour borrows it.
    c.hair = t.Has("hair") ? t.Colour("hair") : c.skin;
    // The result is dereferenced without a check, so the literal must stay a valid colour.
    c.eyes = t.Has("eyes") ? t.Colour("eyes") : ScreenToLinear(*ParseScreenColour("#1c1614"));
    c.shirt = t.Colour("shirt");
    c.trousers = t.Colour("trousers");
    c.shoes = t.Colour("shoes");
    // Left unset when absent: hands then take the skin colour, and without a belt colour no belt
    // box is made.
    c.gloves = OptionalColour(t, "gloves");
    c.belt = OptionalColour(t, "belt");
    c.hairStyle = OneOf(t, "hairStyle", "short", {"short", "long", "ponytail", "bald"});
    c.sleeves = OneOf(t, "sleeves", "long", {"long", "short"});
    c.texture = t.String("texture", "");
    c.glow = std::clamp(t.Float("glow", 0.0f), 0.0f, 1.0f);
    if (t.Has("pieces"))
        for (const DataTable& p : t.Tables("pieces")) c.pieces.push_back(LoadPiece(p));
    return c;
}

// ---------------------------------------------------------------- the model

struct PartModel {
    const char* suffix;  // object name suffix
    const char* part;    // the pose part
    glm::vec3 pivot;
    ObjectRef Costumes::*slot;
};

glm::quat Turn(glm::vec3 degrees) {
    return glm::quat(glm::radians(degrees));
}

// cloth marks the boxes that take the costume's texture and glow; skin, hair, gloves, belt and
// shoes pass false and keep their plain colour.
ModelBox& Box(BlockyModel& m, const char* part, glm::vec3 size, glm::vec3 at, glm::vec4 colour,
              const CostumeLook& look, bool cloth) {
    ModelBox& b = m.AddBox(size, at, colour, part);
    if (cloth) {
        b.texture = look.texture;
        b.emissive = look.glow;
    }
    return b;
}

void Head(BlockyModel& m, const CostumeLook& c) {
    Box(m, "head", {0.42f, 0.40f, 0.40f}, {0, 0.22f, 0}, c.skin, c, false);
    for (float x : {-0.1f, 0.1f})
        Box(m, "head", {0.07f, 0.08f, 0.02f}, {x, 0.25f, 0.205f}, c.eyes, c, false);
    Box(m, "head", {0.14f, 0.035f, 0.02f}, {0, 0.12f, 0.205f}, c.skin * 0.6f, c, false);
    // Bald stops after the face. The other styles share the top, back and side boxes; "long" and
    // "ponytail" then add their own, and "short" adds nothing.
    if (c.hairStyle == "bald") return;
    Box(m, "head", {0.44f, 0.1f, 0.42f}, {0, 0.45f, -0.005f}, c.hair, c, false);
    Box(m, "head", {0.44f, 0.22f, 0.07f}, {0, 0.33f, -0.19f}, c.hair, c, false);
    for (float x : {-0.215f, 0.215f})
        Box(m, "head", {0.03f, 0.14f, 0.3f}, {x, 0.36f, -0.04f}, c.hair, c, false);
    if (c.hairStyle == "long") {
        Box(m, "head", {0.46f, 0.46f, 0.09f}, {0, 0.16f, -0.22f}, c.hair, c, false);
        for (float x : {-0.225f, 0.225f})
            Box(m, "head", {0.04f, 0.36f, 0.22f}, {x, 0.2f, -0.1f}, c.hair, c, false);
    } else if (c.hairStyle == "ponytail") {
        Box(m, "head", {0.14f, 0.34f, 0.12f}, {0, 0.2f, -0.27f}, c.hair, c, false);
        Box(m, "head", {0.16f, 0.06f, 0.13f}, {0, 0.36f, -0.255f}, c.shirt, c, true);
    }
}

void Torso(BlockyModel& m, const CostumeLook& c) {
    Box(m, "torso", {0.5f, 0.6f, 0.28f}, {0, 0.3f, 0}, c.shirt, c, true);
    Box(m, "torso", {0.5f, 0.1f, 0.28f}, {0, 0.05f, 0}, c.trousers, c, true);  // the hips
    // The belt is 0.02 wider and deeper than the torso, so 0.01 of it shows on each side.
    if (c.belt) Box(m, "torso", {0.52f, 0.06f, 0.3f}, {0, 0.1f, 0}, *c.belt, c, false);
}

// The arm hangs down from its pivot: a long sleeve spans y = 0.02 to -0.42, and the hand follows
// from -0.42 to -0.54.
void Arm(BlockyModel& m, const char* part, const CostumeLook& c) {
    if (c.sleeves == "short") {
        Box(m, part, {0.16f, 0.18f, 0.18f}, {0, -0.07f, 0}, c.shirt, c, true);
        Box(m, part, {0.13f, 0.28f, 0.15f}, {0, -0.3f, 0}, c.skin, c, false);
    } else {
        Box(m, part, {0.15f, 0.44f, 0.17f}, {0, -0.2f, 0}, c.shirt, c, true);
    }
    Box(m, part, {0.14f, 0.12f, 0.16f}, {0, -0.48f, 0}, c.gloves.value_or(c.skin), c, false);
}

void Leg(BlockyModel& m, const char* part, const CostumeLook& c) {
    Box(m, part, {0.22f, 0.56f, 0.24f}, {0, -0.3f, 0}, c.trousers, c, true);
    // The shoe overlaps the trouser leg by 0.02 so that no gap opens, and its shift in z makes it
    // reach further forward than back.
    Box(m, part, {0.24f, 0.12f, 0.32f}, {0, -0.62f, 0.03f}, c.shoes, c, false);
}

// slotPart is an object suffix such as "rightArm", not a pose part such as "armR".
bool PieceOn(const CostumePiece& p, std::string_view slotPart) {
    if (p.part == slotPart) return true;
    if (p.part == "arms") return slotPart == "rightArm" || slotPart == "leftArm";
    if (p.part == "legs") return slotPart == "rightLeg" || slotPart == "leftLeg";
    return false;
}

}  // namespace

std::vector<CostumeLook> LoadCostumeLooks(const DataTable& root,
                                          const std::vector<std::string>& names) {
    std::vector<CostumeLook> looks;
    std::set<std::string> seen;
    const std::vector<DataTable> tables = root.Tables("costume");
    for (const DataTable& t : tables) {
        CostumeLook look = LoadLook(t);
        if (std::find(names.begin(), names.end(), look.name) == names.end())
            t.Fail("name", fmt::format("\"{}\" is not a costume of the game", look.name));
        if (!seen.insert(look.name).second)
            t.Fail("name", fmt::format("\"{}\" is listed twice", look.name));
        looks.push_back(std::move(look));
    }
    // Unknown and repeated names were refused above; this catches the absent ones, so that each
    // name ends up with one look.
    for (const std::string& n : names)
        if (!seen.contains(n)) root.Fail("costume", fmt::format("costume \"{}\" is missing", n));
    return looks;
}

void BuildCostumeParts(GameObject& parent, const CostumeLook& look, Costumes& out) {
    // The member pointers let one loop fill the matching field of Costumes for each part.
    static const PartModel kModels[] = {
        {"head", "head", BodyPivots::head, &Costumes::head},
        {"torso", "torso", BodyPivots::torso, &Costumes::torso},
        {"rightArm", "armR", BodyPivots::rightArm, &Costumes::rightArm},
        {"leftArm", "armL", BodyPivots::leftArm, &Costumes::leftArm},
        {"rightLeg", "legR", BodyPivots::rightLeg, &Costumes::rightLeg},
        {"leftLeg", "legL", BodyPivots::leftLeg, &Costumes::leftLeg},
    };
    out.name = look.name;
    Engine& engine = parent.engine();
    for (const PartModel& pm : kModels) {
        GameObject& o = engine.CreateObject(look.name + " " + pm.suffix);
        o.SetParent(&parent, false);
        BlockyModel& m = o.AddComponent<BlockyModel>();
        m.AddPart(pm.part, pm.pivot);
        const std::string_view slot = pm.suffix;
        if (slot == "head") Head(m, look);
        if (slot == "torso") Torso(m, look);
        if (slot == "rightArm" || slot == "leftArm") Arm(m, pm.part, look);
        if (slot == "rightLeg" || slot == "leftLeg") Leg(m, pm.part, look);
        for (const CostumePiece& p : look.pieces) {
            if (!PieceOn(p, slot)) continue;
            // Pieces bring their own texture and glow, so they bypass Box, which would apply the
            // costume's.
            ModelBox& b = m.AddBox(p.size, p.at, p.colour, pm.part);
            b.rotation = Turn(p.turn);
            b.texture = p.texture;
            b.emissive = p.glow;
        }
        out.*pm.slot = ObjectRef(&o);
    }
}

}  // namespace quarrow
