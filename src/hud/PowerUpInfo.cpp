/*
 * Creates a floating message, gives it a place in the stack and draws it in its animator's current
 * pose. The place is worked out once at spawn, and the clip's closing event destroys the object.
 */
#include "hud/PowerUpInfo.h"

#include "hud/HudClip.h"
#include "hud/HudData.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/ui/Painter.h"

namespace quarrow {

PowerUpInfo& PowerUpInfo::Spawn(GameObject& parent, const ui::Text& look, std::string message,
                                const HudData& data) {
    Engine& engine = parent.engine();
    GameObject& o = engine.CreateObject("PowerUpInfo");
    o.SetParent(&parent, false);
    PowerUpInfo& info = o.AddComponent<PowerUpInfo>();
    info.text = look;
    info.text.text = std::move(message);
    info.yOffset = data.popupYOffset;
    Animator& a = o.AddComponent<Animator>();
    a.AddClip(data.Clip("PowerUpInfo"));
    // The handler holds a reference to info, which works because the animator sits on the same
    // object.
    a.OnEvent("DestroyClone", [&info] { info.DestroyClone(); });
    a.Play("PowerUpInfo");
    info.animator = &a;
    // Must follow the assignments of text and yOffset, since the position is computed from both.
    info.AdjustPosition();
    return info;
}

void PowerUpInfo::AdjustPosition() {
    int others = 0;
    for (PowerUpInfo* p : engine().FindComponents<PowerUpInfo>(true))
        if (p != this) ++others;
    numExistingPopups = others;
    // The offset grows with the number of other messages: with two of them and 54 units each, this
    // one moves by 108.
    desiredPos = {text.rect.position.x, text.rect.position.y + yOffset * float(others), 0.0f};
    text.rect.position = {desiredPos.x, desiredPos.y};
}

void PowerUpInfo::DestroyClone() {
    engine().Destroy(gameObject());
}

void PowerUpInfo::Update() {
    // The clip only lifts and fades the message; its place in the stack stays.
    text.rect.position = {desiredPos.x, desiredPos.y};
}

void PowerUpInfo::DrawUI(ui::Painter& p) {
    p.Draw(animator ? PosedText(text, ReadUiPose(*animator)) : text);
}

}  // namespace quarrow
