/*
 * Runs rewarded adverts as a chain of service reports: Awake picks the identifiers and registers
 * this object as listener, the initialisation report asks for the first load, and a show watched
 * to its end leads to RewardRevive and then to the next load. Awake reads both the service pointer
 * and the configured identifiers, so they have to be in place before it. Without a service the
 * hook is still installed, and a request to show an advert ends in a logged warning.
 */
#include "hud/AdsManager.h"

#include <fmt/format.h>

#include "hud/HudHooks.h"
#include "match/InGameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataFile.h"

namespace quarrow {

void AdsManager::Configure(const DataTable& d) {
    // An empty value goes to Fail, which throws, so all four identifiers must be filled in, even
    // the pair for the platform that is not in use.
    const auto id = [&d](std::string_view key) {
        std::string v = d.String(key);
        if (v.empty()) d.Fail(key, "an advertising identifier cannot be empty");
        return v;
    };
    iosGameID = id("iosGameID");
    androidGameID = id("androidGameID");
    iosReward = id("iosReward");
    androidReward = id("androidReward");
    testMode = d.Bool("testMode");
}

void AdsManager::Awake() {
    InitialiseAdverts();
    HudHooks::Of(engine()).showRewardAd = [this] { ShowRewardAd(); };
}

void AdsManager::OnDestroy() {
    // The service does not own its listener and the hook's lambda captures this object, so both
    // are cleared here; a report or button press arriving later would otherwise reach a destroyed
    // component.
    if (service) service->SetListener(nullptr);
    HudHooks::Of(engine()).showRewardAd = nullptr;
}

void AdsManager::InitialiseAdverts() {
    idInstance = onIos ? iosGameID : androidGameID;
    rewardInstance = onIos ? iosReward : androidReward;
    if (!service) {
        Log::Warning("No advertising service: rewarded adverts are off");
        debugText = "No advertising service";
        return;
    }
    // The listener goes in before Initialize because reports without one are dropped, and the
    // completion report is what starts the first load.
    service->SetListener(this);
    service->Initialize(idInstance, testMode);
}

void AdsManager::LoadRewardAd() {
    if (service) service->Load(rewardInstance);
}

void AdsManager::ShowRewardAd() {
    if (!service) {
        Log::Warning("No advertising service: the rewarded advert cannot be shown");
        return;
    }
    service->Show(rewardInstance);
}

// ---------------------------------------------------------------- the service's reports

void AdsManager::OnInitializationComplete() {
    debugText = "Adverts initialised";
    Log::Info("Advertising initialisation complete.");
    LoadRewardAd();
}

void AdsManager::OnInitializationFailed(AdInitError kind, const std::string& message) {
    debugText = fmt::format("Initialisation failed: {} - {}", ToString(kind), message);
    Log::Error(fmt::format("Advertising initialisation failed: {} - {}", ToString(kind), message));
}

void AdsManager::OnAdLoaded(const std::string& unit) {
    debugText = "Loaded " + unit;
}

void AdsManager::OnAdFailedToLoad(const std::string& unit, AdLoadError kind,
                                  const std::string& message) {
    // A failed load is not retried here. The next show can then fail as NotReady, and
    // OnShowFailure answers that by loading again.
    debugText = fmt::format("Error loading Ad Unit {}: {} - {}", unit, ToString(kind), message);
    Log::Error(debugText);
}

void AdsManager::OnShowStart(const std::string& unit) {
    debugText = "Showing " + unit;
}

void AdsManager::OnShowClick(const std::string& unit) {
    debugText = "Clicked " + unit;
}

void AdsManager::OnShowComplete(const std::string& unit, AdShowCompletion completion) {
    debugText = fmt::format("{} {}", ToString(completion), unit);
    Log::Infof("Advert {} ended: {}", unit, ToString(completion));
    // All three conditions must hold for a revive. A Skipped advert, or one that ends in another
    // scene, earns nothing but still reaches the reload below.
    if (engine().activeSceneIndex() == gameSceneIndex && unit == rewardInstance &&
        completion == AdShowCompletion::Completed)
        RewardRevive();
    // A shown advert is used up: fetch the next so that a later game can revive too.
    if (unit == rewardInstance) LoadRewardAd();
}

void AdsManager::OnShowFailure(const std::string& unit, AdShowError kind,
                               const std::string& message) {
    debugText = fmt::format("Error showing Ad Unit {}: {} - {}", unit, ToString(kind), message);
    Log::Error(debugText);
    if (unit == rewardInstance && kind == AdShowError::NotReady) LoadRewardAd();
}

void AdsManager::RewardRevive() {
    GameObject* o = engine().FindWithTag("InGameManager");
    InGameManager* manager = o ? o->GetComponent<InGameManager>() : nullptr;
    // The offer is made only at a single player's first game over; an advert that ends at any
    // other moment (play resumed, a revive already used) must not hand out a second life.
    if (!manager || !manager->gameOver || manager->respawnedFromAd ||
        manager->players.size() != 1) {
        Log::Warning(
            "A rewarded advert was watched, but there is no single-player game over to "
            "revive from");
        return;
    }
    manager->OnRewardRevive();
    // The match manager is revived first, then the screen follows through the hook, which is
    // tested because it may be empty.
    if (auto& hook = HudHooks::Of(engine()).canvasRewardRevive) hook();
    Log::Info("The ad was successfully shown.");
}

}  // namespace quarrow
