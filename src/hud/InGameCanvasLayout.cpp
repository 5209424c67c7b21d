// InGameCanvas: where the widgets sit and how they are drawn. The display reads at a glance over
// the game: the round big at the top left with money, weapon and level under it, the store line
// centred low, floating messages high in the middle; the game-over panel in the centre.
#include <algorithm>

#include "hud/AimCursor.h"
#include "hud/HudClip.h"
#include "hud/HudHooks.h"
#include "hud/InGameCanvas.h"
#include "items/ItemHooks.h"
#include "items/Shooting.h"
#include "platform/core/Animator.h"
#include "platform/input/InputState.h"
#include "platform/ui/Painter.h"
#include "player/GameManager.h"
#include "player/PlayerHealth.h"

namespace quarrow {
namespace {
using ui::Align;
using ui::RectLayout;

ui::Text Label(RectLayout rect, float size, bool bold, Align horizontal = Align::Start) {
    ui::Text t;
    t.rect = rect;
    t.fontSize = size;
    t.bold = bold;
    t.horizontal = horizontal;
    return t;
}

ui::Button MakeButton(RectLayout rect, std::string label, float size) {
    ui::Button b;
    b.rect = rect;
    b.label = std::move(label);
    b.fontSize = size;
    return b;
}

// About how wide a bold line of this many characters is, so a text slid to the middle of the
// screen is centred there without measuring it (the headless game has no fonts).
float BoldWidth(std::size_t characters, float fontSize) {
    return float(characters) * fontSize * 0.55f + fontSize * 0.2f;
}

// Where the banner stands at its biggest: high above the middle, clear of the player and the
// name and bars over the head.
constexpr glm::vec2 kBannerMiddle{0.0f, -300.0f};

// The corner panel: where it starts, the room around its texts, and the Exit button's column that
// it must stay out of.
constexpr glm::vec2 kCornerAt{16.0f, 14.0f};
constexpr float kCornerPad = 26.0f;
constexpr float kExitColumn = 170.0f + 30.0f + 24.0f;

// The interface is sized by the window's height; a window narrower than it is tall would give the
// corner and Exit half its width, so they shrink with the width there.
float NarrowScale(float canvasWidth) {
    return std::clamp(canvasWidth / 1000.0f, 0.6f, 1.0f);
}

// A text's width in canvas units, measured with the font it is drawn in.
float Measure(const ui::Painter& p, const ui::Text& t) {
    if (t.text.empty()) return 0.0f;
    const float px = t.fontSize * p.scale();
    ImFont* font = p.Font(px, t.bold);
    if (!font || p.scale() <= 0.0f) return BoldWidth(t.text.size(), t.fontSize);
    return font->CalcTextSizeA(px, 1e9f, 0.0f, t.text.c_str()).x / p.scale();
}

// The same text drawn k times as big about a point (a corner that must fit a narrow window).
ui::Text ScaledAbout(ui::Text t, glm::vec2 origin, float k) {
    t.rect.position = origin + (t.rect.position - origin) * k;
    t.rect.size *= k;
    t.fontSize *= k;
    return t;
}

GameManager* FindGameManager(Engine& engine) {
    return engine.FindComponent<GameManager>(true);
}
}  // namespace

void InGameCanvas::LayOut() {
    // Light walls pass under the corner: a soft shade keeps the figures readable on them.
    // Sized to its texts every frame (DrawCorner); dark enough to read over any floor.
    statsBacking.rect = RectLayout::At({0, 0}, kCornerAt, {560, 284});
    statsBacking.placeholder = {0.03f, 0.04f, 0.07f, 0.68f};
    statsBacking.rounding = 18.0f;
    roundNumberTMP = Label(RectLayout::At({0, 0}, {40, 22}, {520, 100}), 78, true);
    roundNumberTMP.text = "Round: 1";
    moneyTMP = Label(RectLayout::At({0, 0}, {46, 122}, {600, 62}), 52, true);
    healthTMP = Label(RectLayout::At({0, 0}, {300, 128}, {420, 56}), 42, true);
    ammoDisplayTMP = Label(RectLayout::At({0, 0}, {46, 186}, {900, 54}), 42, false);
    weaponLevelDisplayTMP = Label(RectLayout::At({0, 0}, {46, 240}, {400, 50}), 38, true);
    weaponStoresTMP =
        Label(RectLayout::At({0.5f, 1}, {0, -150}, {1500, 64}), 42, true, Align::Centre);
    storeHintTMP = Label(RectLayout::At({0.5f, 1}, {0, -96}, {1500, 50}), 34, true, Align::Centre);
    purchaseRefusedTMP =
        Label(RectLayout::At({0.5f, 1}, {0, -206}, {1500, 56}), 40, true, Align::Centre);
    spectatingTMP = Label(RectLayout::At({0.5f, 0}, {0, 34}, {900, 80}), 58, true, Align::Centre);
    spectatingTMP.Hide();
    spectatorItemsToDeactivate = {&gamePanel, &exitButtonGO};
    exitButtonGO = MakeButton(RectLayout::At({1, 0}, {-30, 30}, {170, 66}), "Exit", 30);
    exitHome_ = exitButtonGO.rect;
    exitButtonGO.onClick = [this] {
        if (GameManager* m = FindGameManager(engine())) m->PauseGame();
    };
    powerUpInfoPrefab =
        Label(RectLayout::At({0.5f, 0}, {0, 250}, {1500, 58}), 42, true, Align::Centre);
    tileObstructedTemplate =
        Label(RectLayout::At({0.5f, 1}, {0, -250}, {1200, 58}), 42, true, Align::Centre);

    scoreboard.rect = RectLayout::At({0.5f, 0.5f}, {0, 20}, {1260, 740});
    scoreboard.Hide();
    scoreboardTitle =
        Label(RectLayout::At({0.5f, 0}, {0, 26}, {1160, 100}), 84, true, Align::Centre);
    roundReachedTMP =
        Label(RectLayout::At({0.5f, 0}, {0, 122}, {1160, 50}), 38, false, Align::Centre);
    roundReachedTMP.colour = {0.88f, 0.9f, 0.95f, 1.0f};

    scoreboardHeader = ScoreboardEntry::Template();
    for (ui::Text* t : {&scoreboardHeader.player, &scoreboardHeader.score, &scoreboardHeader.kills,
                        &scoreboardHeader.deaths}) {
        t->fontSize = 28;
        t->bold = true;
        t->colour = {0.98f, 0.74f, 0.28f, 1.0f};
    }
    scoreboardHeader.Fill("Player", 0, 0, 0);
    scoreboardHeader.score.text = "Score";
    scoreboardHeader.kills.text = "Kills";
    scoreboardHeader.deaths.text = "Deaths";
    hlgPrefab = ScoreboardEntry::Template();
    scoreboardHeaderList_.rect = RectLayout::At({0.5f, 0}, {0, 184}, {1160, 46});
    scoreboardHeaderList_.rowHeight = 46;
    scoreboardHeaderList_.rows = {scoreboardHeader};
    vlgPlayerList.rect = RectLayout::At({0.5f, 0}, {0, 236}, {1160, 300});
    vlgPlayerList.rowHeight = 66;
    vlgPlayerList.spacing = 6;
    achievementTemplate = Label(RectLayout::Fill(), 34, false, Align::Centre);
    achievementsVLG.rect = RectLayout::At({0.5f, 0}, {0, 190}, {1160, 350});
    achievementsVLG.rowHeight = 50;
    achievementsVLG.spacing = 4;
    achievementsHolder.Hide();

    dynamicScoreboardText =
        MakeButton(RectLayout::At({0.5f, 1}, {-400, -40}, {340, 88}), "Achievements", 32);
    dynamicScoreboardText.onClick = [this] { SwitchScoreboardDisplay(); };
    switchHome_ = dynamicScoreboardText.rect;
    switchFontSize_ = dynamicScoreboardText.fontSize;
    playAgainTMP =
        MakeButton(RectLayout::At({0.5f, 1}, {0, -40}, {400, 88}), "<b>Play Again</b>", 36);
    playAgainTMP.onClick = [this] { PlayAgainRequest(); };
    watchAdToReviveTMP = MakeButton(RectLayout::At({0.5f, 1}, {0, -40}, {400, 88}),
                                    "<b>Watch an advert to revive</b>", 26);
    watchAdToReviveTMP.colour = {0.30f, 0.78f, 0.42f, 1.0f};
    watchAdToReviveTMP.onClick = [this] {
        if (auto& show = HudHooks::Of(engine()).showRewardAd) show();
    };
    watchAdToReviveTMP.Hide();
    menuButton = MakeButton(RectLayout::At({0.5f, 1}, {400, -40}, {340, 88}), "Main Menu", 32);
    menuButton.onClick = [this] {
        if (GameManager* m = FindGameManager(engine())) m->RequestMenu();
    };
    playAgainRequestsTMP =
        Label(RectLayout::At({0.5f, 1}, {0, -140}, {400, 48}), 32, true, Align::Centre);
}

// ---------------------------------------------------------------- drawing

void InGameCanvas::DrawUI(ui::Painter& p) {
    if (!IsSpectator()) DrawHurtEdge(p);
    DrawCorner(p);
    if (IsSpectator()) {
        p.Draw(spectatingTMP);
    } else if (gamePanel.shown) {
        DrawGamePanel(p);
    }
    const float k =
        NarrowScale(p.Resolve(RectLayout::Fill()).size().x / std::max(p.scale(), 1e-3f));
    exitButtonGO.rect = exitHome_;
    exitButtonGO.rect.position *= k;
    exitButtonGO.rect.size *= k;
    exitButtonGO.fontSize = 30.0f * k;
    p.Draw(exitButtonGO);
    if (scoreboard.shown) DrawScoreboard(p);
    if (AimCursorWanted() && !ImGui::IsAnyItemHovered()) {
        // Where the game aims (the input's pointer), over every window, in place of the
        // system pointer.
        ImGui::SetMouseCursor(ImGuiMouseCursor_None);
        DrawAimCursor(ImGui::GetForegroundDrawList(), engine().Get<InputState>()->mousePosition(),
                      p.scale());
    }
}

// Mouse aim as the shooting read it with the bindings (a settings read per frame is a query).
bool InGameCanvas::AimCursorWanted() const {
    if (!shootingScript || !shootingScript->aimWithMouse || IsSpectator() || !gamePanel.shown ||
        scoreboard.shown)
        return false;
    const InputState* in = engine().Get<InputState>();
    if (!in || in->pointerSpace().x <= 0.0f) return false;
    PlayerHealth* health = localPlayer ? localPlayer->GetComponent<PlayerHealth>() : nullptr;
    return health && !health->state().IsDead();
}

// The round, money and health, weapon and level in the top-left corner, on a shade no larger
// than they are; in a narrow window (portrait) all of it shrinks to stay clear of Exit.
void InGameCanvas::DrawCorner(ui::Painter& p) {
    const bool panel = gamePanel.shown && !IsSpectator();
    ui::Text round = roundNumberTMP, money = moneyTMP, health = healthTMP;
    ui::Text weapon = ammoDisplayTMP, level = weaponLevelDisplayTMP;
    const float roundW = Measure(p, round);
    health.rect.position.x = money.rect.position.x + Measure(p, money) + 30.0f;
    float right = round.rect.position.x + roundW;
    float bottom = round.rect.position.y + round.rect.size.y;
    if (panel) {
        right = std::max({right, health.rect.position.x + Measure(p, health),
                          weapon.rect.position.x + Measure(p, weapon),
                          level.rect.position.x + Measure(p, level)});
        bottom = (level.text.empty() ? weapon : level).rect.position.y +
                 (level.text.empty() ? weapon : level).rect.size.y;
    }
    const glm::vec2 size{right - kCornerAt.x + kCornerPad, bottom - kCornerAt.y + 4.0f};
    const float canvasWidth = p.Resolve(RectLayout::Fill()).size().x / std::max(p.scale(), 1e-3f);
    const float room = canvasWidth - kCornerAt.x - kExitColumn;
    // A narrow window (portrait) shrinks the corner with it; a tight one shrinks it to fit.
    float k = NarrowScale(canvasWidth);
    if (size.x * k > room && room > 0.0f) k = std::max(room / size.x, 0.4f);
    if (panel) {
        ui::Image backing = statsBacking;
        backing.rect.size = size * k;
        p.Draw(backing);
    }
    round = ScaledAbout(round, kCornerAt, k);
    round.rect.size.x = roundW * k + 4.0f;
    p.Draw(roundNumberAnimator ? PosedText(round, ReadUiPose(*roundNumberAnimator), kBannerMiddle)
                               : round);
    if (!panel) return;
    for (ui::Text* t : {&money, &health, &weapon, &level}) p.Draw(ScaledAbout(*t, kCornerAt, k));
}

// Red at the screen's edge, strongest at the very edge and soft toward the middle.
void InGameCanvas::DrawHurtEdge(ui::Painter& p) const {
    const float a = hurt.alpha();
    if (a <= 0.004f || !gamePanel.shown) return;
    const ui::Rect r = p.Resolve(RectLayout::Fill());
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const auto band = [&](float width, float alpha) {
        const ImU32 edge = ui::Col({0.72f, 0.02f, 0.03f, alpha});
        const ImU32 none = ui::Col({0.72f, 0.02f, 0.03f, 0.0f});
        const glm::vec2 lo = r.min, hi = r.max;
        dl->AddRectFilledMultiColor({lo.x, lo.y}, {hi.x, lo.y + width}, edge, edge, none, none);
        dl->AddRectFilledMultiColor({lo.x, hi.y - width}, {hi.x, hi.y}, none, none, edge, edge);
        dl->AddRectFilledMultiColor({lo.x, lo.y}, {lo.x + width, hi.y}, edge, none, none, edge);
        dl->AddRectFilledMultiColor({hi.x - width, lo.y}, {hi.x, hi.y}, none, edge, edge, none);
    };
    const float w = std::min(r.size().x, r.size().y);
    band(w * 0.24f, a * 0.6f);
    band(w * 0.09f, a * 0.5f);
}

void InGameCanvas::DrawGamePanel(ui::Painter& p) {
    const float canvasWidth = p.Resolve(RectLayout::Fill()).size().x / std::max(p.scale(), 1e-3f);
    // A long line in a narrow window: smaller, never cut at the sides.
    const auto fitted = [&](ui::Text t) {
        const float width = Measure(p, t), room = canvasWidth - 60.0f;
        if (width > room && width > 0.0f) t.fontSize *= std::max(room / width, 0.5f);
        t.rect.size.x = std::min(t.rect.size.x, canvasWidth);
        return t;
    };
    if (engine().time().time < refusedUntil_) p.Draw(fitted(purchaseRefusedTMP));
    ui::Text line = weaponStoresTMP;
    line.text = StoreLineText();
    if (line.text.empty()) return;
    p.Draw(fitted(line));
    const StoreLine& store = ItemHooks::Of(engine()).storeLine;
    if (!data_ || !store.shown || store.text.empty() || !shootingScript) return;
    const InputState* in = engine().Get<InputState>();
    const GameObject* touch = mobileUI.get();
    ui::Text hint = storeHintTMP;
    hint.text = StoreHintText(*data_, shootingScript->controls.Key("buyP1"),
                              in && in->gamepadCount() > 0, touch && touch->activeInHierarchy());
    p.Draw(fitted(hint));
}

// The store's offer; else, at an own barricade, how to pick it up with the keyboard. The touch
// controls show both on their own buttons.
std::string InGameCanvas::StoreLineText() const {
    if (mobileUI && mobileUI->activeSelf()) return "";
    const StoreLine& store = ItemHooks::Of(engine()).storeLine;
    if (store.shown && !store.text.empty()) return store.text;
    if (!shootingScript || !shootingScript->touchingBarricade) return "";
    std::string text = pickUpHintText;
    if (const auto at = text.find("{key}"); at != std::string::npos)
        text.replace(at, 5, shootingScript->controls.Key("buyP1"));
    return text;
}

void InGameCanvas::DrawScoreboard(ui::Painter& p) {
    // In a window narrower than the panel (portrait) the whole panel is drawn smaller.
    const float canvasWidth = p.Resolve(RectLayout::Fill()).size().x / std::max(p.scale(), 1e-3f);
    const float k = std::min(1.0f, canvasWidth / (scoreboard.rect.size.x + 40.0f));
    const float wide = p.SetScale(p.scale() * k);
    DrawScoreboardPanel(p);
    p.SetScale(wide);
}

void InGameCanvas::DrawScoreboardPanel(ui::Painter& p) {
    if (!p.BeginPanel(scoreboard)) return;
    p.Draw(scoreboardTitle);
    if (scoreboardStatsHolder.shown) {
        p.Draw(roundReachedTMP);
        const auto drawRow = [](ScoreboardEntry& e, std::size_t, ui::Painter& q) {
            q.Draw(e.player);
            q.Draw(e.score);
            q.Draw(e.kills);
            q.Draw(e.deaths);
        };
        p.DrawList(scoreboardHeaderList_, drawRow);
        p.DrawList(vlgPlayerList, drawRow);
    }
    if (achievementsHolder.shown) {
        p.DrawList(achievementsVLG, [](ui::Text& t, std::size_t, ui::Painter& q) { q.Draw(t); });
    }
    if (scoreboardSwitchAnimator) {
        const UiPose pose = ReadUiPose(*scoreboardSwitchAnimator);
        dynamicScoreboardText.rect = PosedLayout(switchHome_, pose);
        dynamicScoreboardText.fontSize = switchFontSize_ * pose.scale;
    }
    p.Draw(dynamicScoreboardText);
    p.Draw(playAgainTMP);
    p.Draw(watchAdToReviveTMP);
    p.Draw(playAgainRequestsTMP);
    p.Draw(menuButton);
    p.EndPanel();
}

}  // namespace quarrow
