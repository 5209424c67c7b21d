/*
 * Loads the loading screen's settings from loading.toml, then animates and draws it.
 * BuildLoadingScreen must run before the canvas starts, because Start draws its random gradient
 * and tip from the lists read there. Start also fills in the match line and launches the routine
 * that keeps rewriting the "Loading" text. Drawing works on copies fitted to the current window,
 * so the configured sizes survive a resize and are fitted afresh on the next draw.
 */
#include "hud/LoadingCanvas.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "hud/LoadingSymbol.h"
#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "match/LevelMaker.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/data/DataFile.h"
#include "platform/ui/Painter.h"
#include "player/InterfaceSpecs.h"

namespace quarrow {
namespace {

using ui::Col;

constexpr const char* kLoadingTexts[] = {"Loading", "Loading.", "Loading..", "Loading..."};

// Reads the data values and fixes the layout of the four texts. An empty list is rejected here, so
// a bad file fails while the screen is being built. The match and tip texts get a look but no
// words, which Start supplies.
void ConfigureCanvas(LoadingCanvas& canvas, const DataTable& d) {
    canvas.animPause = d.PositiveFloat("animPause");
    canvas.tips = d.Strings("tips");
    if (canvas.tips.empty()) d.Fail("tips", "expected at least one tip");
    canvas.touchTips = d.Strings("touchTips");
    if (canvas.touchTips.empty()) d.Fail("touchTips", "expected at least one tip");
    // Gradients are appended while the tip lists are assigned, so this expects a canvas that has
    // not been configured before.
    for (const DataTable& g : d.Tables("gradients"))
        canvas.gradients.push_back({g.ScreenColour("top"), g.ScreenColour("bottom")});
    if (canvas.gradients.empty()) d.Fail("gradients", "expected at least one gradient");
    canvas.backdropTop = d.ScreenColour("backdropTop");
    canvas.backdropBottom = d.ScreenColour("backdropBottom");
    canvas.skyline = d.ScreenColour("skyline");
    canvas.sideMargin = d.NonNegativeFloat("sideMargin");

    using ui::RectLayout;
    ui::Text& title = canvas.title;
    title.text = d.String("title");
    title.rect = RectLayout::At({0.5f, 0.26f}, {0, 0}, {1400, 190});
    title.fontSize = 150;
    title.bold = true;
    title.horizontal = ui::Align::Centre;
    title.gradient =
        ui::VerticalGradient{d.ScreenColour("titleTop"), d.ScreenColour("titleBottom")};
    ui::Text& match = canvas.matchTMP;
    match.rect = RectLayout::At({0.5f, 0.37f}, {0, 0}, {1200, 50});
    match.fontSize = 34;
    match.horizontal = ui::Align::Centre;
    match.colour = {0.8f, 0.84f, 0.92f, 0.9f};
    // Left-aligned in a box sized for "Loading...", so the word stays put as the dots grow.
    ui::Text& loading = canvas.loadingTMP;
    loading.text = kLoadingTexts[0];
    loading.rect = RectLayout::At({0.5f, 0.66f}, {0, 0}, {250, 70});
    loading.fontSize = 48;
    loading.bold = true;
    ui::Text& tip = canvas.tipTMP;
    tip.rect = RectLayout::At({0.5f, 0.79f}, {0, 0}, {1300, 110});
    tip.fontSize = 32;
    tip.wrap = true;
    tip.horizontal = ui::Align::Centre;
}

void ConfigureSymbol(LoadingSymbol& symbol, const DataTable& d) {
    symbol.step = d.Float("step");
    symbol.timeBetweenSteps = d.PositiveFloat("timeBetweenSteps");
    symbol.blocks = d.Int("blocks");
    // The spinner divides by this count when it spaces its blocks, so zero must not get through.
    if (symbol.blocks < 1 || symbol.blocks > 64) d.Fail("blocks", "expected 1 to 64 blocks");
    symbol.blockSize = d.PositiveFloat("blockSize");
    // One number gives both sides, so the spinner's box is square.
    const float size = d.PositiveFloat("size");
    symbol.rect = ui::RectLayout::At(d.Vec2("anchor"), d.Vec2("position"), {size, size});
    symbol.colour = d.ScreenColour("colour");
}

}  // namespace

void BuildLoadingScreen(GameObject& screen) {
    const DataTable root = DataFile::Load(DataPath("loading.toml")).root();
    ConfigureCanvas(screen.AddComponent<LoadingCanvas>(), root.Table("LoadingCanvas"));
    GameObject& spinner = screen.engine().CreateObject("LoadingSymbol");
    spinner.SetParent(&screen, false);
    ConfigureSymbol(spinner.AddComponent<LoadingSymbol>(), root.Table("LoadingSymbol"));
}

void LoadingCanvas::Start() {
    // Indexing with the result relies on Range leaving out its upper bound: three gradients give
    // an index from 0 to 2. The check for an empty list keeps the line's plain colour instead.
    if (!gradients.empty())
        loadingTMP.gradient = gradients[std::size_t(Random::Range(0, int(gradients.size())))];
    // A phone has no keys to name: its tips speak of the touch controls.
    const std::vector<std::string>& list =
        TouchInterface::On(engine()) && !touchTips.empty() ? touchTips : tips;
    if (!list.empty())
        tipTMP.text = "Tip: " + list[std::size_t(Random::Range(0, int(list.size())))];
    DescribeMatch();
    StartRoutine(LoadingAnimation());
}

Routine LoadingCanvas::LoadingAnimation() {
    // The first step of the loop sets the same dotless text that the line starts with, so this
    // wait adds to that step. With a pause of 0.25 s, the first dot appears after 0.5 + 0.25 =
    // 0.75 s.
    co_await Wait(2.0f * animPause);
    // The routine has no exit of its own; the co_await inside the loop is what hands control back
    // between steps.
    for (;;) {
        for (const char* text : kLoadingTexts) {
            loadingTMP.text = text;
            co_await Wait(animPause);
        }
    }
}

// "Ruins  ·  Normal  ·  Night": what the player is about to play.
void LoadingCanvas::DescribeMatch() {
    // Runs once, from Start, so later changes to the settings do not reach the line. If the
    // settings, the manager, the level or the difficulty name cannot be found, it returns early
    // and leaves the text as it was, not half filled.
    const IntersceneGlobal* settings = IntersceneGlobal::Find(engine());
    GameObject* managerObject = engine().FindWithTag("InGameManager");
    const InGameManager* manager =
        managerObject ? managerObject->GetComponent<InGameManager>() : nullptr;
    if (!settings || !manager || !manager->levelMaker) return;
    const auto& levels = manager->levelMaker->premadeLevels;
    // The map number is checked at both ends before it is used as an index: with three levels, -1
    // and 3 both give null and the line is skipped.
    const GameObject* level = settings->map >= 0 && std::size_t(settings->map) < levels.size()
                                  ? levels[std::size_t(settings->map)].get()
                                  : nullptr;
    const std::string_view difficulty = DifficultyName(settings->difficulty);
    if (!level || difficulty.empty()) return;
    matchTMP.text =
        fmt::format("{}  ·  {}  ·  {}", level->name, difficulty, TimeOfDayName(settings->time));
}

// Paints back to front: gradient, skyline, then the band. It takes the fitted tip and not tipTMP,
// so the band grows with a tip that wraps onto more lines.
void LoadingCanvas::DrawBackdrop(ui::Painter& p, const ui::Text& tip) const {
    const ui::Rect r = p.Resolve(ui::RectLayout::Fill());
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilledMultiColor({r.min.x, r.min.y}, {r.max.x, r.max.y}, Col(backdropTop),
                                Col(backdropTop), Col(backdropBottom), Col(backdropBottom));
    // A blocky skyline along the bottom: the same every time, from a small integer hash.
    const float s = p.scale();
    const float w = 90.0f * s;
    int i = 0;
    for (float x = r.min.x; x < r.max.x; x += w, ++i) {
        // The unsigned product wraps at 32 bits and the shift keeps its top five. Block 0 gives 0
        // and a height of 40 units; block 1 gives 19, so 40 + 4.5 * 19 = 125.5; the tallest
        // possible is 179.5.
        const unsigned h = (unsigned(i) * 2654435761u) >> 27;  // 0..31
        const float height = (40.0f + 4.5f * float(h)) * s;
        // Blocks start 90 units apart but are drawn 6 units narrower, which leaves a gap between
        // neighbours.
        dl->AddRectFilled({x, r.max.y - height}, {x + w - 6.0f * s, r.max.y}, Col(skyline));
    }
    // A soft band behind the tip, so it reads as the screen's footnote.
    const ui::Rect band = p.Resolve(tip.rect);
    dl->AddRectFilled({r.min.x, band.min.y - 10 * s}, {r.max.x, band.max.y + 10 * s},
                      Col({0, 0, 0, 0.3f}));
}

// The texts as laid out for this window: on a narrow (portrait) screen the title shrinks to fit
// between the side margins and the tip wraps onto as many lines as it needs.
LoadingCanvas::Fitted LoadingCanvas::FitToWindow(ui::Painter& p) const {
    Fitted f{title, matchTMP, tipTMP};
    const float scale = p.scale();
    // Resolved sizes are in pixels, so dividing by the scale gives canvas units, the unit of the
    // margins and the text boxes.
    const float width = p.Resolve(ui::RectLayout::Fill()).size().x / scale - 2.0f * sideMargin;
    // When the margins use up the whole window there is no width to fit to, and scaling by it
    // would give zero or negative sizes, so the texts keep their configured layout.
    if (width <= 0.0f) return f;
    const float titleSize = title.fontSize * scale;
    // Measured at the real pixel size with wrapping off, then converted back to canvas units to
    // compare with the width.
    const float titleWidth =
        p.Font(titleSize, true)->CalcTextSizeA(titleSize, FLT_MAX, 0.0f, title.text.c_str()).x /
        scale;
    if (titleWidth > width) {
        // Font and box height shrink by the same ratio. A title 1600 units wide in a space of 1000
        // gets 0.625: the font goes from 150 to 93.75 and the height from 190 to 118.75.
        f.title.fontSize *= width / titleWidth;
        f.title.rect.size.y *= width / titleWidth;
    }
    f.title.rect.size.x = std::min(f.title.rect.size.x, width);
    f.match.rect.size.x = std::min(f.match.rect.size.x, width);
    f.tip.rect.size.x = std::min(f.tip.rect.size.x, width);
    const float tipSize = tipTMP.fontSize * scale;
    // The wrap width is the box width already narrowed above, so that clamp has to come first.
    // Text 150 units tall makes the box 170; text 60 tall needs 80, so the configured 110 stays.
    const float tipHeight =
        p.Font(tipSize, false)
            ->CalcTextSizeA(tipSize, FLT_MAX, f.tip.rect.size.x * scale, tipTMP.text.c_str())
            .y /
        scale;
    f.tip.rect.size.y = std::max(f.tip.rect.size.y, tipHeight + 20.0f);
    return f;
}

void LoadingCanvas::DrawUI(ui::Painter& p) {
    // Fitted once per draw and shared, so the band and the tip text agree on the same box.
    const Fitted f = FitToWindow(p);
    DrawBackdrop(p, f.tip);
    p.Draw(f.title);
    p.Draw(f.match);
    p.Draw(loadingTMP);
    p.Draw(f.tip);
}

}  // namespace quarrow
