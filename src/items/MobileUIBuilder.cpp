/*
 * Turns data/mobile.toml into the touch controls' scene object and asks the offscreen renderer for
 * a side view of each weapon that has a model. BuildMobileUI pulls the numbers through the Read
 * helpers, where a bad value throws instead of being replaced by a default. RequestWeaponPictures
 * works from a weapon list instead: SidePicture describes the boxes, camera and light, and the
 * result is tied to its WeaponDisplay only by the texture name.
 */
#include <glm/gtc/quaternion.hpp>

#include "items/MobileUI.h"
#include "items/Shooting.h"
#include "platform/core/Engine.h"
#include "platform/data/DataFile.h"
#include "platform/model/BlockyModel.h"
#include "platform/model/ModelInstances.h"
#include "platform/model/OffscreenRenders.h"
#include "player/InterfaceSpecs.h"

namespace quarrow {
namespace {

ui::RectLayout ReadRect(const DataTable& d, std::string_view key) {
    const DataTable r = d.Table(key);
    const glm::vec2 anchor = r.Vec2("anchor");
    if (anchor.x < 0 || anchor.x > 1 || anchor.y < 0 || anchor.y > 1)
        r.Fail("anchor", "expected fractions of the screen from 0 to 1");
    const glm::vec2 size = r.Vec2("size");
    // Written as a negated "greater than" so that a NaN fails too; "size <= 0" would let it
    // through.
    if (!(size.x > 0 && size.y > 0)) r.Fail("size", "expected a width and height above 0");
    return ui::RectLayout::At(anchor, r.Vec2("position"), size);
}

MobileLayout ReadLayout(const DataTable& d) {
    MobileLayout l;
    l.designWidth = d.PositiveFloat("designWidth");
    l.joystick = ReadRect(d, "joystick");
    l.fireButton = ReadRect(d, "fireButton");
    l.weaponPicture = ReadRect(d, "weaponPicture");
    l.previousWeapon = ReadRect(d, "previousWeapon");
    l.nextWeapon = ReadRect(d, "nextWeapon");
    l.buyButton = ReadRect(d, "buyButton");
    l.pickUpButton = ReadRect(d, "pickUpButton");
    return l;
}

MobileLook ReadLook(const DataTable& d) {
    MobileLook k;
    k.stickBase = d.ScreenColour("stickBase");
    k.stickRing = d.ScreenColour("stickRing");
    k.stickKnob = d.ScreenColour("stickKnob");
    k.knobFraction = d.PositiveFloat("knobFraction");
    // The limit also keeps the stick usable: DrawStick moves the knob by 1 - knobFraction / 2 of
    // the radius, so even at 1 it still travels half the radius.
    if (k.knobFraction > 1) d.Fail("knobFraction", "expected at most 1");
    k.buttonFill = d.ScreenColour("buttonFill");
    k.buttonHeld = d.ScreenColour("buttonHeld");
    k.buttonOutline = d.ScreenColour("buttonOutline");
    k.label = d.ScreenColour("label");
    k.fireFaded = d.ScreenColour("fireFaded");
    k.fireFill = d.ScreenColour("fireFill");
    k.buyFill = d.ScreenColour("buyFill");
    k.rounding = d.NonNegativeFloat("rounding");
    k.labelSize = d.PositiveFloat("labelSize");
    k.offerSize = d.PositiveFloat("offerSize");
    k.fireLabel = d.String("fireLabel");
    k.buyLabel = d.String("buyLabel");
    k.pickUpLabel = d.String("pickUpLabel");
    return k;
}

int ReadStep(const DataTable& d, std::string_view key) {
    const int step = d.Int(key);
    if (step != 1 && step != -1) d.Fail(key, "expected 1 or -1");
    return step;
}

// A weapon from its right side, a little above, muzzle (+Z) to the right, framed to fill the
// picture. Orthographic, so the picture's edges fit the model's exactly.
OffscreenRequest SidePicture(const BlockyModel& model, std::string name, glm::ivec2 pixels) {
    OffscreenRequest r;
    r.textureName = std::move(name);
    r.size = pixels;
    const glm::vec3 fwd = glm::normalize(glm::vec3(-1.0f, -0.35f, 0.12f));
    // These axes come out nearly as +Z for right and +Y for up, which is what puts the muzzle on
    // the right. The order of both cross products matters: right, up and fwd must form a proper
    // rotation, or quat_cast below gives a wrong camera.
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), fwd));
    const glm::vec3 up = glm::cross(fwd, right);
    // Starts inside out, so the first corner sets both bounds.
    glm::vec3 lo(1e9f), hi(-1e9f);  // along right, up, fwd
    for (const ModelBox& box : model.boxes) {
        const glm::mat4 m = BoxMatrix(model, box, nullptr);
        r.boxes.push_back({m, box.colour * model.tint, box.emissive, box.texture});
        // The three bits of corner pick the sign on x, y and z, which visits the eight corners of
        // the unit cube that m places in the model.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 c{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                              corner & 4 ? 0.5f : -0.5f};
            const glm::vec3 p = glm::vec3(m * glm::vec4(c, 1.0f));
            const glm::vec3 a{glm::dot(p, right), glm::dot(p, up), glm::dot(p, fwd)};
            lo = glm::min(lo, a);
            hi = glm::max(hi, a);
        }
    }
    // Without boxes lo and hi still hold their starting values, and framing them would put the
    // camera at a meaningless place.
    if (r.boxes.empty()) return r;
    const glm::vec3 mid = (lo + hi) * 0.5f;
    const float aspect = float(pixels.x) / float(std::max(pixels.y, 1));
    r.projection = Projection::Orthographic;
    // Half the height of the view, whichever of height or width needs more, plus a tenth as
    // margin. At 256 x 128 the aspect is 2, so a model 1.0 wide and 0.3 high needs max(0.15, 0.25)
    // = 0.25, giving 0.275.
    r.orthographicSize = std::max((hi.y - lo.y) * 0.5f, (hi.x - lo.x) * 0.5f / aspect) * 1.1f;
    // Centred on the model and 10 units before its nearest corner. The distance does not change
    // the size in an orthographic view; it only keeps the whole model in front of the camera.
    r.cameraPosition = right * mid.x + up * mid.y + fwd * (lo.z - 10.0f);
    r.cameraRotation = glm::quat_cast(glm::mat3(right, up, fwd));
    r.lightDirection = glm::normalize(glm::vec3(-0.5f, -0.8f, 0.3f));
    r.ambient = {0.55f, 0.57f, 0.62f};
    return r;
}

}  // namespace

void MobileUI::RequestWeaponPictures(const Shooting* s) {
    // Starting from an empty list lets this be called again for another player without leaving old
    // entries behind.
    weaponDisplays.clear();
    if (!s) return;
    OffscreenRenders& renders = OffscreenRenders::Of(engine());
    for (const Weapons& w : s->weaponManager) {
        WeaponDisplay& d = weaponDisplays.emplace_back();
        d.name = w.name;
        d.image.texture = "weaponPicture:" + w.name;
        d.image.shown = false;
        const GameObject* o = w.weaponModel.get();
        const BlockyModel* model = o ? o->GetComponent<BlockyModel>() : nullptr;
        // A weapon without a model keeps its entry, so the displays stay in step with the weapon
        // list, but no picture is requested for it.
        if (model) renders.Request(SidePicture(*model, d.image.texture, picturePixels));
    }
}

MobileUI& BuildMobileUI(Engine& engine) {
    const DataTable root = DataFile::Load(DataPath("mobile.toml")).root();
    const DataTable d = root.Table("MobileUI");
    GameObject& o = engine.CreateObject("MobileUI");
    MobileUI& ui = o.AddComponent<MobileUI>();
    ui.joystickGrabMargin = d.NonNegativeFloat("joystickGrabMargin");
    ui.switchWeaponsMobile[0].step = ReadStep(d, "nextStep");
    ui.switchWeaponsMobile[1].step = ReadStep(d, "previousStep");
    ui.landscape = ReadLayout(d.Table("landscape"));
    ui.portrait = ReadLayout(d.Table("portrait"));
    ui.look = ReadLook(d.Table("look"));
    const glm::vec2 pixels = d.Table("pictures").Vec2("pixels");
    // Checked before the cast to whole pixels, which drops any fraction: 256.9 becomes 256.
    if (!(pixels.x >= 16 && pixels.y >= 16 && pixels.x <= 1024 && pixels.y <= 1024))
        d.Table("pictures").Fail("pixels", "expected 16 to 1024 pixels each way");
    ui.picturePixels = glm::ivec2(pixels);
    // Hidden until the interface kind shows it (with the touch interface only).
    o.SetActive(false);
    // InterfaceSpecs has to exist by now to receive the object; otherwise nothing here would ever
    // show it.
    if (InterfaceSpecs* specs = engine.FindComponent<InterfaceSpecs>(true)) specs->mobileUI = &o;
    return ui;
}

}  // namespace quarrow
