#pragma once
// Talks to the advertising service for the whole program: initialises it on creation, keeps the
// rewarded unit loaded, shows it when the game-over screen's revive offer is taken, and turns an
// advert watched to the end into the single player's revive (the match manager's, then the
// game-over screen's). Lives on an object that survives scene loads; failures only log.
#include <string>

#include "hud/AdvertisingService.h"
#include "platform/core/Component.h"

namespace quarrow {

class DataTable;

class AdsManager : public Component, public AdvertisingListener {
public:
    // Scene data (data/ads.toml [AdsManager]); the service is set by whoever builds the object.
    std::string iosGameID, androidGameID;
    bool testMode = true;
    std::string iosReward, androidReward;
    bool onIos = false;      // this build never runs on iOS: the Android identifiers apply
    int gameSceneIndex = 1;  // where a watched advert revives
    AdvertisingService* service = nullptr;

    // Running state, per program.
    std::string idInstance, rewardInstance;  // the identifiers chosen on creation
    std::string debugText;                   // the last thing the service told us

    void Awake() override;
    void OnDestroy() override;
    // Reads [AdsManager] of data/ads.toml (throws DataError on a missing identifier).
    void Configure(const DataTable& data);

    // Bound to the revive offer's button (through HudHooks::showRewardAd).
    void ShowRewardAd();

    void OnInitializationComplete() override;
    void OnInitializationFailed(AdInitError kind, const std::string& message) override;
    void OnAdLoaded(const std::string& unit) override;
    void OnAdFailedToLoad(const std::string& unit, AdLoadError kind,
                          const std::string& message) override;
    void OnShowStart(const std::string& unit) override;
    void OnShowClick(const std::string& unit) override;
    void OnShowComplete(const std::string& unit, AdShowCompletion completion) override;
    void OnShowFailure(const std::string& unit, AdShowError kind,
                       const std::string& message) override;

private:
    void InitialiseAdverts();
    void LoadRewardAd();
    void RewardRevive();
};

}  // namespace quarrow
