/*
 * Plays a built-in advert behind the advertising service's interface. Requests change little at
 * once: they queue a report with a due time, and Update delivers it, first applying any state
 * change and then telling the listener. Show starts a countdown that Update runs down and DrawUI
 * displays, and both the countdown's end and the close button go through Finish. A unit must be
 * initialised for, loaded and then shown, in that order, and each show needs a fresh load.
 */
#include "hud/HouseAdvert.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/data/DataFile.h"
#include "platform/ui/Painter.h"

namespace quarrow {
namespace {

using ui::Col;

// Scales only the colour channels and keeps alpha, so a shade of a solid colour stays solid.
glm::vec4 Darker(const glm::vec4& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

void Place(ui::Text& t, const ui::RectLayout& rect, float size,
           ui::Align align = ui::Align::Centre) {
    t.rect = rect;
    t.fontSize = size;
    t.horizontal = align;
}

}  // namespace

void HouseAdvert::Configure(const DataTable& d) {
    duration = d.PositiveFloat("duration");
    initialiseDelay = d.NonNegativeFloat("initialiseDelay");
    loadDelay = d.NonNegativeFloat("loadDelay");
    units = d.Strings("units");
    // Load and Show accept only names from this list, so an empty list would leave no advert that
    // could ever play.
    if (units.empty()) d.Fail("units", "expected at least one advert unit");
    for (const std::string& u : units)
        if (u.empty()) d.Fail("units", "an advert unit's name is empty");
    const DataTable look = d.Table("look");
    badge.text = look.String("badge");
    title.text = look.String("title");
    tagline.text = look.String("tagline");
    pitch.text = look.String("pitch");
    learnMoreButton.label = look.String("learnMore");
    closeButton.label = look.String("close");
    backdropTop = look.ScreenColour("backdropTop");
    backdropBottom = look.ScreenColour("backdropBottom");
    title.gradient =
        ui::VerticalGradient{look.ScreenColour("titleTop"), look.ScreenColour("titleBottom")};
    kartColour = look.ScreenColour("kart");
    progress.fillColour = look.ScreenColour("progress");
}

void HouseAdvert::Awake() {
    using ui::RectLayout;
    screen.rect = RectLayout::Fill();
    screen.colour = {0, 0, 0, 0.01f};  // the backdrop is drawn square, over the panel's face
    screen.outline = false;

    Place(badge, RectLayout::At({0, 0}, {48, 36}, {600, 40}), 26, ui::Align::Start);
    badge.colour = {1, 1, 1, 0.7f};
    badge.bold = true;
    Place(testBadge, RectLayout::At({0, 0}, {48, 80}, {600, 36}), 24, ui::Align::Start);
    testBadge.text = "TEST ADVERT";
    testBadge.colour = {1.0f, 0.8f, 0.3f, 1.0f};
    testBadge.bold = true;
    Place(title, RectLayout::At({0.5f, 0.17f}, {0, 0}, {1600, 170}), 128);
    title.bold = true;
    Place(tagline, RectLayout::At({0.5f, 0.29f}, {0, 0}, {1500, 60}), 42);
    Place(pitch, RectLayout::At({0.5f, 0.79f}, {0, 0}, {1300, 110}), 32);
    pitch.wrap = true;
    pitch.colour = {0.92f, 0.94f, 1.0f, 0.92f};
    Place(countdown, RectLayout::At({1, 0}, {-280, 36}, {420, 70}), 30, ui::Align::End);

    closeButton.rect = RectLayout::At({1, 0}, {-40, 30}, {210, 76});
    closeButton.fontSize = 32;
    closeButton.colour = {0.12f, 0.12f, 0.16f, 0.9f};
    closeButton.onClick = [this] {
        // Closing with time left counts as Skipped, which AdsManager does not reward.
        Finish(remaining > 0.0f ? AdShowCompletion::Skipped : AdShowCompletion::Completed);
    };
    learnMoreButton.rect = RectLayout::At({0.5f, 0.9f}, {0, 0}, {380, 84});
    learnMoreButton.fontSize = 36;
    learnMoreButton.onClick = [this] {
        // The unit's name is copied at the click because the report goes out later, when
        // showingUnit may already be empty. A click does not end the advert.
        Queue(0.0f, [unit = showingUnit](AdvertisingListener& l) { l.OnShowClick(unit); });
    };

    // Anchored to both bottom corners, the bar takes its width from the screen; the zero in size
    // adds nothing to that, and 14 is its height.
    progress.rect.anchorMin = {0, 1};
    progress.rect.anchorMax = {1, 1};
    progress.rect.pivot = {0.5f, 1};
    progress.rect.size = {0, 14};
    progress.backColour = {0, 0, 0, 0.5f};
}

// ---------------------------------------------------------------- the service

void HouseAdvert::Initialize(const std::string& id, bool test) {
    if (id.empty()) {
        Queue(0.0f, [](AdvertisingListener& l) {
            l.OnInitializationFailed(AdInitError::InvalidArgument, "The game identifier is empty");
        });
        return;
    }
    gameId = id;
    testMode = test;
    // The flag is set when the report falls due, not now, so a Load made during initialiseDelay is
    // still refused as NotInitialized.
    Queue(
        initialiseDelay, [](AdvertisingListener& l) { l.OnInitializationComplete(); },
        [this] { initialized = true; });
}

bool HouseAdvert::Knows(const std::string& unit) const {
    return std::find(units.begin(), units.end(), unit) != units.end();
}

void HouseAdvert::Load(const std::string& unit) {
    if (!initialized) {
        Queue(0.0f, [unit](AdvertisingListener& l) {
            l.OnAdFailedToLoad(unit, AdLoadError::NotInitialized,
                               "The advertising service is not initialised yet");
        });
        return;
    }
    if (!Knows(unit)) {
        Queue(0.0f, [unit](AdvertisingListener& l) {
            l.OnAdFailedToLoad(unit, AdLoadError::InvalidArgument,
                               fmt::format("No advert unit is called \"{}\"", unit));
        });
        return;
    }
    // The unit becomes showable only after loadDelay; a Show before then fails as NotReady.
    Queue(
        loadDelay, [unit](AdvertisingListener& l) { l.OnAdLoaded(unit); },
        [this, unit] { loadedUnits.insert(unit); });
}

void HouseAdvert::Show(const std::string& unit) {
    const auto fail = [this, &unit](AdShowError kind, std::string message) {
        Queue(0.0f, [unit, kind, message](AdvertisingListener& l) {
            l.OnShowFailure(unit, kind, message);
        });
    };
    // The checks run from the most general cause to the most specific, and the first that fails is
    // the one reported. A refused show leaves the playing advert and the loaded units untouched.
    if (!initialized)
        return fail(AdShowError::NotInitialized, "The advertising service is not initialised yet");
    if (!Knows(unit))
        return fail(AdShowError::InvalidArgument,
                    fmt::format("No advert unit is called \"{}\"", unit));
    if (isShowing()) return fail(AdShowError::AlreadyShowing, "Another advert is playing");
    if (!loadedUnits.contains(unit))
        return fail(AdShowError::NotReady, "The advert has not been loaded");
    loadedUnits.erase(unit);  // one load, one show
    // The advert counts as playing from here on, before the listener hears OnShowStart, so a
    // second Show in the same frame is refused.
    showingUnit = unit;
    remaining = duration;
    RefreshCountdown();
    Queue(0.0f, [unit](AdvertisingListener& l) { l.OnShowStart(unit); });
}

void HouseAdvert::Finish(AdShowCompletion completion) {
    if (!isShowing()) return;
    // Taking the name out ends the show at once, so a second Finish returns early and the listener
    // gets one completion per show.
    const std::string unit = std::exchange(showingUnit, {});
    remaining = 0.0f;
    Queue(0.0f, [unit, completion](AdvertisingListener& l) { l.OnShowComplete(unit, completion); });
}

void HouseAdvert::Update() {
    if (isShowing()) {
        remaining -= engine().time().deltaTime;
        if (remaining <= 0.0f)
            Finish(AdShowCompletion::Completed);
        else
            RefreshCountdown();
    }
    // Delivery comes after the countdown, so an advert that runs out in this frame is also
    // reported in this frame.
    DeliverDueReports();
}

void HouseAdvert::RefreshCountdown() {
    // Rounding up keeps the number above zero while time is left: 4.2 s reads as 5 and 0.3 s as 1.
    // The bar fills the other way, with the time already played.
    countdown.text = fmt::format("Reward in <b>{}</b>", int(std::ceil(remaining)));
    progress.maxValue = duration;
    progress.value = duration - remaining;
}

// ---------------------------------------------------------------- reports

void HouseAdvert::Queue(float delay, std::function<void(AdvertisingListener&)> notify,
                        std::function<void()> apply) {
    // Delivered from Update, never from inside the call that queued it.
    const double due = engine().time().time + double(std::max(delay, 0.0f));
    // A zero delay is due at the current time and goes out at the next delivery; a negative one is
    // treated as zero.
    reports_.push_back({due, std::move(apply), std::move(notify)});
}

void HouseAdvert::DeliverDueReports() {
    const double now = engine().time().time;
    std::vector<Report> due;
    // Due reports move to a local list before any runs, because a callback that queues another
    // would grow reports_ and could invalidate a loop over it.
    std::erase_if(reports_, [&](Report& r) {
        if (r.due > now) return false;
        due.push_back(std::move(r));
        return true;
    });
    // A report may queue another (a listener loading again from a completion): that one waits.
    for (Report& r : due) {
        // State is applied before the listener is told, so a listener that calls Load from
        // OnInitializationComplete already finds the service initialised.
        if (r.apply) r.apply();  // the service's own state changes with or without a listener
        if (listener_) r.notify(*listener_);
    }
}

// ---------------------------------------------------------------- drawing

void HouseAdvert::DrawKart(ui::Painter& p) const {
    const ui::Rect area = p.Resolve(ui::RectLayout::At({0.5f, 0.55f}, {0, 0}, {0, 0}));
    const float s = p.scale();
    // The kart bobs by up to 3 canvas units either way; multiplying by the scale keeps that in
    // proportion at any window size.
    const float bob = std::sin(float(engine().time().time) * 9.0f) * 3.0f;
    const glm::vec2 c = area.centre() + glm::vec2(0, bob * s);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const auto box = [&](float x0, float y0, float x1, float y1, glm::vec4 colour) {
        dl->AddRectFilled({c.x + x0 * s, c.y + y0 * s}, {c.x + x1 * s, c.y + y1 * s}, Col(colour));
    };
    // Speed lines behind it, then the kart from the back forwards.
    for (int i = 0; i < 4; ++i) {
        const float y = -70.0f + 34.0f * float(i);
        // The remainder varies the lengths without random numbers: the four lines come out 120,
        // 170, 220 and 120 units long, the same in each frame.
        const float len = 120.0f + 50.0f * float((i * 7) % 3);
        box(-260.0f - len, y, -260.0f, y + 10.0f, {1, 1, 1, 0.35f});
    }
    const glm::vec4 dark = Darker(kartColour, 0.6f);
    box(-230, -120, -170, -70, dark);                     // spoiler
    box(-200, -70, -185, -30, dark);                      // its post
    box(-210, -40, 170, 25, kartColour);                  // body
    box(170, -20, 240, 25, dark);                         // nose
    box(-210, -40, 170, -28, {1, 1, 1, 0.25f});           // a highlight along the top
    box(-70, -120, 30, -40, {0.22f, 0.45f, 0.85f, 1});    // driver
    box(-62, -200, 22, -120, {0.95f, 0.78f, 0.55f, 1});   // head
    box(-66, -214, 26, -168, kartColour);                 // helmet
    box(-10, -168, 26, -140, {0.1f, 0.1f, 0.14f, 0.9f});  // visor
    box(40, -95, 110, -80, {0.15f, 0.15f, 0.18f, 1});     // steering wheel
    // Two wheels, 90 units across, each with a 34-unit hub in its middle (28 to 62). They are
    // drawn last so that they cover the body's lower edge.
    for (float x : {-190.0f, 90.0f}) {
        box(x, 0, x + 90, 90, {0.08f, 0.08f, 0.1f, 1});
        box(x + 28, 28, x + 62, 62, {0.6f, 0.62f, 0.66f, 1});
    }
}

void HouseAdvert::DrawUI(ui::Painter& p) {
    if (!isShowing()) return;
    ImGui::SetNextWindowFocus();  // in front of every other screen, and it takes the clicks
    if (!p.BeginPanel(screen)) return;
    const ui::Rect r = p.Resolve(ui::RectLayout::Fill());
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilledMultiColor({r.min.x, r.min.y}, {r.max.x, r.max.y}, Col(backdropTop),
                                Col(backdropTop), Col(backdropBottom), Col(backdropBottom));
    // A road of blocks across the lower half.
    const float s = p.scale();
    const float roadTop = r.min.y + r.size().y * 0.63f;
    dl->AddRectFilled({r.min.x, roadTop}, {r.max.x, roadTop + 90 * s},
                      Col({0.1f, 0.1f, 0.13f, 0.8f}));
    // Dashes repeat every 160 units, half dash and half gap, so wrapping the shift at 160 hides
    // the jump. At scale 1 after one second, 600 leaves 120, and the first dash starts 120 pixels
    // left of the screen.
    const float shift = std::fmod(float(engine().time().time) * 600.0f * s, 160.0f * s);
    for (float x = r.min.x - shift; x < r.max.x; x += 160.0f * s)
        dl->AddRectFilled({x, roadTop + 40 * s}, {x + 80 * s, roadTop + 50 * s},
                          Col({1, 0.85f, 0.3f, 0.8f}));
    DrawKart(p);
    p.Draw(badge);
    // The test label follows the flag given to Initialize, so it is set at each draw.
    testBadge.SetShown(testMode);
    p.Draw(testBadge);
    p.Draw(title);
    p.Draw(tagline);
    p.Draw(pitch);
    p.Draw(countdown);
    p.Draw(progress);
    p.Draw(learnMoreButton);
    p.Draw(closeButton);
    p.EndPanel();
}

}  // namespace quarrow
