/*
 * Paints the touch controls from the state that the rest of MobileUI keeps, changing none of it.
 * DrawUI picks one layout for the whole pass and hands it to the stick, fire button and plain
 * button painters, so all controls agree on the screen's shape. Painter::Resolve turns layout
 * rectangles into screen ones, while radii, line widths and font sizes given in canvas units are
 * multiplied by the painter's scale here. Shapes go to the current ImGui window's draw list, so
 * later calls paint over earlier ones.
 */
#include <imgui.h>

#include <cfloat>

#include "items/MobileUI.h"
#include "platform/ui/Painter.h"

namespace quarrow {
namespace {

using ui::Col;

ImVec2 V(glm::vec2 v) {
    return {v.x, v.y};
}

ui::Text Label(const ui::RectLayout& r, const std::string& text, const MobileLook& look) {
    ui::Text t;
    t.rect = r;
    t.text = text;
    t.fontSize = look.labelSize;
    t.bold = true;
    t.colour = look.label;
    t.horizontal = ui::Align::Centre;
    return t;
}

// A chevron pointing left (dir -1) or right (+1), centred in r.
void Chevron(ImDrawList* dl, const ui::Rect& r, int dir, glm::vec4 colour) {
    const glm::vec2 c = r.centre();
    // Sized by the shorter side so it fits any button shape. On a 100 x 80 button h is 22.4 and w
    // is 17.92; a dir of -1 makes w negative, which mirrors the tip to the left.
    const float h = std::min(r.size().x, r.size().y) * 0.28f;
    const float w = h * 0.8f * float(dir);
    dl->AddTriangleFilled(V(c + glm::vec2(w, 0)), V(c + glm::vec2(-w, -h)), V(c + glm::vec2(-w, h)),
                          Col(colour));
}

// The largest font size up to size at which text, wrapped at the box's width, fits its height
// (a long offer on a narrow portrait button).
float FittingSize(ui::Painter& p, const std::string& text, glm::vec2 box, float size) {
    const float s = p.scale();
    // Shrinks by a tenth per try: 24, 21.6, 19.44 and so on. The loop gives up once the size is 12
    // or less, so a very long text may end slightly under 12 and still not fit.
    for (; size > 12.0f; size *= 0.9f) {
        const float px = size * s;
        const ImVec2 used = p.Font(px, false)->CalcTextSizeA(px, FLT_MAX, box.x * s, text.c_str());
        if (used.y <= box.y * s) break;
    }
    return size;
}

}  // namespace

void MobileUI::DrawButton(ui::Painter& p, Control c, const ui::RectLayout& layout,
                          const ui::Text& label, glm::vec4 fill) const {
    const ui::Rect r = p.Resolve(layout);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float round = look.rounding * p.scale();
    const bool held = buttons_[std::size_t(c)].held();
    // The held colour replaces whatever fill the caller passed, so the buy button loses its own
    // colour under a finger as well.
    dl->AddRectFilled(V(r.min), V(r.max), Col(held ? look.buttonHeld : fill), round);
    dl->AddRect(V(r.min), V(r.max), Col(look.buttonOutline), round, 0, 2.0f * p.scale());
    if (c == Next || c == Previous)
        Chevron(dl, r, c == Next ? 1 : -1, look.label);
    else
        p.Draw(label);
}

void MobileUI::DrawFireButton(ui::Painter& p, const MobileLayout& l) const {
    const ui::Rect r = p.Resolve(l.fireButton);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float round = look.rounding * p.scale();
    dl->AddRectFilled(V(r.min), V(r.max), Col(look.fireFaded), round);
    // The fill grows from the left edge as the weapon gets ready to fire again.
    const float f = fillFraction();
    if (f > 0.0f) {
        const glm::vec2 max{r.min.x + r.size().x * f, r.max.y};
        // Clipping the full rounded rectangle, instead of drawing a narrower one, keeps the left
        // corners in line with the faded background and the moving edge straight. At a fraction of
        // 0.25 a button 200 wide shows its first 50.
        dl->PushClipRect(V(r.min), V(max), true);
        dl->AddRectFilled(V(r.min), V(r.max), Col(look.fireFill), round);
        dl->PopClipRect();
    }
    const bool held = buttons_[Fire].held();
    dl->AddRect(V(r.min), V(r.max), Col(held ? look.label : look.buttonOutline), round, 0,
                (held ? 4.0f : 2.0f) * p.scale());
    bool pictured = false;
    for (const WeaponDisplay& d : weaponDisplays) {
        if (!d.image.shown) continue;
        // A copy, because this method is const and the picture's place depends on the layout in
        // use.
        ui::Image image = d.image;
        image.rect = l.weaponPicture;
        p.Draw(image);
        pictured = true;
    }
    // Without a picture (none rendered yet, or headless) the button says what it does.
    if (!pictured) p.Draw(Label(l.fireButton, look.fireLabel, look));
}

void MobileUI::DrawStick(ui::Painter& p, const MobileLayout& l) const {
    const ui::Rect r = p.Resolve(l.joystick);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const glm::vec2 c = r.centre();
    const float radius = r.size().x * 0.5f;
    dl->AddCircleFilled(V(c), radius, Col(look.stickBase), 48);
    dl->AddCircle(V(c), radius, Col(look.stickRing), 48, 3.0f * p.scale());
    const glm::vec2 d = joystick.deflection();
    // Screen y grows downward, hence the minus. With knobFraction 0.42 a deflection of length 1
    // moves the knob's centre 0.79 of the radius, so the knob overlaps the ring.
    const glm::vec2 knob = c + glm::vec2(d.x, -d.y) * radius * (1.0f - look.knobFraction * 0.5f);
    dl->AddCircleFilled(V(knob), radius * look.knobFraction, Col(look.stickKnob), 36);
}

void MobileUI::DrawUI(ui::Painter& p) {
    if (!hasRef) return;
    const MobileLayout l = CurrentLayout();
    DrawStick(p, l);
    DrawFireButton(p, l);
    // The empty label is never drawn: DrawButton paints a chevron for these two.
    DrawButton(p, Previous, l.previousWeapon, {}, look.buttonFill);
    DrawButton(p, Next, l.nextWeapon, {}, look.buttonFill);
    if (buyButtonShown) {
        // The store's offer on the button itself ("BUY / Unlock SMG: $500"), wrapped to fit.
        const StoreLine& store = ItemHooks::Of(engine()).storeLine;
        ui::Text label = Label(l.buyButton, look.buyLabel, look);
        if (store.shown && !store.text.empty()) {
            label.text = "<b>" + look.buyLabel + "</b>\n" + store.text;
            label.bold = false;
            label.wrap = true;
            // A margin inside the button, about the same centre.
            const glm::vec2 margin{24.0f};
            // Shrinking the size by 24 around the pivot would shift the centre, so the position
            // makes up for it. A pivot of 0 moves by +12, a pivot of 1 by -12 and a centred one
            // not at all.
            label.rect.position += (glm::vec2(0.5f) - label.rect.pivot) * margin;
            label.rect.size -= margin;
            // Measured without the bold tags, which would otherwise count as visible characters.
            label.fontSize =
                FittingSize(p, look.buyLabel + "\n" + store.text, label.rect.size, look.offerSize);
        }
        DrawButton(p, Buy, l.buyButton, label, look.buyFill);
    }
    if (pickUpButtonShown)
        DrawButton(p, PickUp, l.pickUpButton, Label(l.pickUpButton, look.pickUpLabel, look),
                   look.buttonFill);
}

}  // namespace quarrow
