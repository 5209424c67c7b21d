#pragma once
// The advertising service as the game sees it: initialise with a game identifier, load and show
// advert units, and hear back through one listener. Every report reaches the listener on the
// engine's main loop, never from inside the call that caused it (as a real advertising SDK
// delivers its callbacks later), so a listener may call the service again from a report.
#include <string>
#include <string_view>

namespace quarrow {

enum class AdInitError { InvalidArgument, InternalError };
enum class AdLoadError { NotInitialized, InvalidArgument, NoFill, InternalError };
enum class AdShowError { NotInitialized, NotReady, InvalidArgument, AlreadyShowing, InternalError };
// How an advert that played ended: watched to the end, or closed early.
enum class AdShowCompletion { Completed, Skipped };

// The names that log lines use ("NotReady", ...).
std::string_view ToString(AdInitError kind);
std::string_view ToString(AdLoadError kind);
std::string_view ToString(AdShowError kind);
std::string_view ToString(AdShowCompletion completion);

class AdvertisingListener {
public:
    virtual ~AdvertisingListener() = default;
    virtual void OnInitializationComplete() {}
    virtual void OnInitializationFailed(AdInitError, const std::string& /*message*/) {}
    virtual void OnAdLoaded(const std::string& /*unit*/) {}
    virtual void OnAdFailedToLoad(const std::string& /*unit*/, AdLoadError,
                                  const std::string& /*message*/) {}
    virtual void OnShowStart(const std::string& /*unit*/) {}
    virtual void OnShowClick(const std::string& /*unit*/) {}
    virtual void OnShowComplete(const std::string& /*unit*/, AdShowCompletion) {}
    virtual void OnShowFailure(const std::string& /*unit*/, AdShowError,
                               const std::string& /*message*/) {}
};

class AdvertisingService {
public:
    virtual ~AdvertisingService() = default;
    // The one listener (null: reports are dropped). Not owned; clear it before it goes.
    virtual void SetListener(AdvertisingListener* listener) = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isInitialized() const = 0;
    // Fetches an advert for the unit; a loaded advert is used up by one show.
    virtual void Load(const std::string& unit) = 0;
    virtual void Show(const std::string& unit) = 0;
    virtual bool isShowing() const = 0;
};

}  // namespace quarrow
