#pragma once
// The advertising service of this build: no network, no third party. It "serves" a full-screen
// house advert for the makers' sister game, with a countdown and a close button. Closing it
// before the countdown ends reports the advert as skipped; letting the countdown run out reports
// it as watched to the end and closes it. It is ticked by the engine, so it runs headless and in
// tests the same (tests press closeButton through Click()).
//
// Reports reach the listener from the service's Update, never inside the call that caused them,
// and initialisation and loading take initialiseDelay and loadDelay: the way a real service's
// callbacks arrive later on the main loop.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "hud/AdvertisingService.h"
#include "platform/core/Component.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class DataTable;

class HouseAdvert : public Component, public AdvertisingService, public ui::Drawable {
public:
    // Scene data (data/ads.toml [HouseAdvert]).
    float duration = 6.0f;           // seconds an advert plays before it counts as watched
    float initialiseDelay = 0.25f;   // seconds before initialisation reports back
    float loadDelay = 0.5f;          // seconds before a load reports back
    std::vector<std::string> units;  // the advert units this service knows
    glm::vec4 backdropTop{0.1f, 0.2f, 0.4f, 1.0f};
    glm::vec4 backdropBottom{0.0f, 0.0f, 0.1f, 1.0f};
    glm::vec4 kartColour{0.9f, 0.3f, 0.2f, 1.0f};

    // The widgets, laid out on creation; texts from data.
    ui::Panel screen;  // takes the whole window (and its clicks) while an advert plays
    ui::Text badge, title, tagline, pitch, countdown, testBadge;
    ui::Bar progress;
    ui::Button closeButton, learnMoreButton;

    // Running state, per program (the service outlives scenes).
    bool initialized = false;
    bool testMode = false;
    std::string gameId;
    std::set<std::string> loadedUnits;
    std::string showingUnit;  // "" when no advert plays
    float remaining = 0.0f;   // seconds left of the countdown

    void Awake() override;
    void Update() override;
    void OnDestroy() override { listener_ = nullptr; }
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 1000; }  // above every screen of the game

    // Reads [HouseAdvert] of data/ads.toml (throws DataError on a bad value).
    void Configure(const DataTable& data);

    void SetListener(AdvertisingListener* listener) override { listener_ = listener; }
    void Initialize(const std::string& id, bool test) override;
    bool isInitialized() const override { return initialized; }
    void Load(const std::string& unit) override;
    void Show(const std::string& unit) override;
    bool isShowing() const override { return !showingUnit.empty(); }

private:
    struct Report {
        double due;  // engine time at which it is delivered
        std::function<void()> apply;
        std::function<void(AdvertisingListener&)> notify;
    };
    void Queue(float delay, std::function<void(AdvertisingListener&)> notify,
               std::function<void()> apply = {});
    void DeliverDueReports();
    bool Knows(const std::string& unit) const;
    void Finish(AdShowCompletion completion);
    void RefreshCountdown();
    void DrawKart(ui::Painter& painter) const;

    AdvertisingListener* listener_ = nullptr;
    std::vector<Report> reports_;
};

}  // namespace quarrow
