/*
 * Drives the session menu and the lobby without a person, as a state machine that takes one step
 * per LateUpdate. Listing prints the sessions and ends; joining goes through Finding and Joining
 * to Playing; hosting goes through Hosting and Gathering to Playing, then Farewell. The steps
 * press the same buttons a player would, and most waits are measured by Waited from the last
 * Restart. Finish and Fail lead to Done, where the exit code stands and Tick does nothing more.
 */
#include "session/ScriptedSession.h"

#include <cstdio>

#include "net/NetSession.h"
#include "netmodel/GameNetModel.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataFile.h"
#include "platform/ui/RichText.h"
#include "session/LevelRequirements.h"
#include "session/LobbyBots.h"
#include "session/LobbyCallbacks.h"
#include "session/LobbyPanel.h"
#include "session/SessionMenu.h"
#include "session/SessionNotice.h"

namespace quarrow {
namespace {

// One tab-separated line per session, such as a name, then 2/4, then lobby. The closing "full"
// field comes from the session's own flag, not from comparing the two counts, and is left out
// otherwise.
std::string ListingLine(const SessionInfo& s) {
    std::string line = s.name + "\t" + std::to_string(s.players) + "/" +
                       std::to_string(s.maxPlayers) + "\t" + (s.inGame ? "in game" : "lobby");
    if (s.full) line += "\tfull";
    return line;
}

// Clicks an arrow until the setting shows the value wanted (or every value has been seen).
template <typename Get>
bool StepTo(ui::Button& arrow, Get value, int wanted) {
    // Looks before it clicks, so a setting that is already right is not touched. With four values,
    // going from 3 to 1 takes two clicks, by way of 0. The limit of 64 ends the loop for a value
    // the arrow does not reach, and it relies on Click changing the value before it returns.
    for (int i = 0; i < 64 && value() != wanted; ++i) arrow.Click();
    return value() == wanted;
}

}  // namespace

// The waiting times come from the CommandLine table, where settle goes by the name launchDelay.
// patience has to be above zero, or the waits for the menu and the relay would give up almost at
// once.
void ScriptedSessionOptions::LoadTimings() {
    const DataTable t = DataFile::Load(DataPath("session.toml")).root().Table("CommandLine");
    patience = t.PositiveFloat("patience");
    settle = t.NonNegativeFloat("launchDelay");
    farewell = t.NonNegativeFloat("farewell");
}

ScriptedSession::ScriptedSession(Engine& engine, ScriptedSessionOptions options,
                                 std::function<bool()> gameFinished)
    : engine_(engine), options_(std::move(options)), gameFinished_(std::move(gameFinished)) {
    Restart();
    hook_ = engine_.AddHook(quarrow::Phase::LateUpdate, [this] { Tick(); });
}

ScriptedSession::~ScriptedSession() {
    // The hook's lambda holds this, so it must not outlive the object.
    engine_.RemoveHook(hook_);
}

// Installs a session if the engine has none, so callers get a reference without a null check. Fail
// and Quit ask the engine directly instead, so that nothing is installed merely to be shut down.
NetSession& ScriptedSession::Net() {
    if (NetSession* net = engine_.Get<NetSession>()) return *net;
    return InstallNetSession(engine_);
}

// Counts real time on a steady clock, so neither the frame rate nor a change of the system's clock
// shifts the limits.
bool ScriptedSession::Waited(double seconds) const {
    return std::chrono::steady_clock::now() - since_ > std::chrono::duration<double>(seconds);
}

// Leaves the network alone: a caller with a running session shuts it down first.
void ScriptedSession::Finish(int code) {
    exitCode_ = code;
    phase_ = Phase::Done;
}

void ScriptedSession::Fail(int code, const std::string& why) {
    std::fprintf(stderr, "quarrow: %s\n", why.c_str());
    std::fflush(stderr);
    Log::Warningf("Command-line session ended: {}", why);
    if (NetSession* net = engine_.Get<NetSession>()) net->Shutdown();
    Finish(code);
}

void ScriptedSession::Quit() {
    // Keeps the exit code of a session that has already ended, which kOk would otherwise replace.
    if (phase_ == Phase::Done) return;
    Log::Info("Asked to stop: leaving the session");
    if (NetSession* net = engine_.Get<NetSession>()) net->Shutdown();
    Finish(kOk);
}

void ScriptedSession::Tick() {
    SessionMenu* menu = engine_.FindComponent<SessionMenu>(true);
    switch (phase_) {
        case Phase::Start:
            if (menu) return Begin(*menu);
            if (Waited(options_.patience)) Fail(kFailed, "the menu has no session menu");
            return;
        case Phase::Listing:
            if (menu) List(*menu);
            return;
        case Phase::Finding:
            if (menu) Find(*menu);
            return;
        case Phase::Joining:
            if (menu) return Joining(*menu);
            return Playing();  // the host launched the moment this player arrived
        case Phase::Hosting:
            return Hosting(menu);
        case Phase::Gathering:
            return Gathering(menu);
        case Phase::Playing:
            return Playing();
        case Phase::Farewell:
            return Farewell();
        case Phase::Done:
            return;
    }
}

void ScriptedSession::Begin(SessionMenu& menu) {
    // The wait for the menu is over, so the phase that follows gets its full patience.
    Restart();
    switch (options_.mode) {
        case ScriptedSessionOptions::Mode::ListSessions:
        case ScriptedSessionOptions::Mode::Join:
            menu.StartClient();
            phase_ = options_.mode == ScriptedSessionOptions::Mode::Join ? Phase::Finding
                                                                         : Phase::Listing;
            break;
        case ScriptedSessionOptions::Mode::Host:
            menu.StoreMatchName(options_.name);
            menu.EnterMatchNameSuccess();
            // The menu shows this prompt when it does not accept the name, so the prompt serves as
            // the failure result of the call above.
            if (menu.blankGameNamePrompt.shown) return Fail(kLocked, "a session needs a name");
            phase_ = Phase::Hosting;
            break;
    }
    // The menu says so when the layer could not start at all.
    if (const std::string& why = SessionNotice::Of(engine_).text; !why.empty())
        Fail(kFailed, "could not start the session: " + why);
}

// Needs both signs, a session that is not running and a notice that says why. Without a notice it
// returns false and the caller's patience decides. On true, Fail has already run and the caller
// just returns.
bool ScriptedSession::RelayLost() {
    const std::string& why = SessionNotice::Of(engine_).text;
    if (Net().IsRunning() || why.empty()) return false;
    Fail(kFailed, "could not reach the relay: " + why);
    return true;
}

void ScriptedSession::List(SessionMenu& menu) {
    // Counting reports tells an empty list from one that has not come yet: no sessions prints
    // nothing and still ends with kOk. This goes before RelayLost, so a list already received is
    // printed even if the relay has gone since.
    if (menu.listReports > 0) {
        for (const SessionEntry& e : menu.sessionTMPs())
            std::printf("%s\n", ListingLine(e.session).c_str());
        std::fflush(stdout);
        Net().Shutdown();
        return Finish(kOk);
    }
    if (RelayLost()) return;
    if (Waited(options_.patience)) Fail(kFailed, "the relay sent no list of sessions");
}

void ScriptedSession::Find(SessionMenu& menu) {
    if (RelayLost()) return;
    bool listed = false;
    for (const SessionEntry& e : menu.sessionTMPs())
        listed = listed || e.session.name == options_.name;
    if (!listed) {
        if (Waited(options_.patience))
            Fail(kFailed, "no session called \"" + options_.name + "\" is listed");
        return;
    }
    // As a player would: type the name into the search, then pick the first entry of that name.
    menu.SearchGames(options_.name);
    // The name is compared again because the search may leave other entries shown, and the break
    // joins one session even if two share the name.
    for (SessionEntry& e : menu.sessionTMPs())
        if (e.button.shown && e.session.name == options_.name) {
            Log::Infof("Joining session {} (\"{}\")", e.session.id, e.session.name);
            e.button.Click();
            break;
        }
    // Joining gets its own patience, apart from the time spent finding the session.
    Restart();
    phase_ = Phase::Joining;
}

void ScriptedSession::Joining(SessionMenu& menu) {
    NetSession& net = Net();
    if (net.IsConnected() && menu.lobbyPanelScript()) {
        Log::Infof("In the lobby of \"{}\"", options_.name);
        phase_ = Phase::Playing;
        return;
    }
    const std::string& why = SessionNotice::Of(engine_).text;
    // Neither joining nor connected means the attempt has ended, so this fails at once instead of
    // waiting out the patience. A connection without a lobby panel yet falls through to the time
    // limit below.
    if (!menu.joining() && !net.IsConnected())
        return Fail(kFailed, "could not join \"" + options_.name +
                                 "\": " + (why.empty() ? "no answer" : why));
    if (Waited(options_.patience))
        Fail(kFailed, "could not join \"" + options_.name + "\": no answer");
}

void ScriptedSession::Hosting(SessionMenu* menu) {
    NetSession& net = Net();
    if (!net.IsRunning())
        return Fail(kFailed,
                    "could not host \"" + options_.name + "\": " + SessionNotice::Of(engine_).text);
    LobbyCallbacks* lobby = FindLobby(engine_);
    // Menu, lobby and panel may turn up on different ticks; until the three are there, the step is
    // tried again on the next tick.
    if (!menu || !lobby || !menu->lobbyPanelScript()) {
        if (Waited(options_.patience))
            Fail(kFailed, "could not host \"" + options_.name + "\": the relay did not answer");
        return;
    }
    // On false, ChooseSettings has already called Fail. It runs before the bots are added, so a
    // refused setting adds none.
    if (!ChooseSettings(*lobby)) return;
    for (int i = 0; i < options_.bots; ++i)
        if (!LobbyBots::Of(engine_).Add(*lobby, options_.name))
            return Fail(kFailed, "could not add a bot to \"" + options_.name + "\"");
    Log::Infof("Hosting \"{}\": waiting for {} player{}", options_.name, options_.startWhen,
               options_.startWhen == 1 ? "" : "s");
    phase_ = Phase::Gathering;
}

bool ScriptedSession::ChooseSettings(LobbyCallbacks& lobby) {
    LobbyPanel& panel = *lobby.lobbyPanelScript;
    if (options_.openLobby && panel.levelRequirements) {
        panel.levelRequirements->CheatUnlockLobbySettings();
        // The locks are worked out in the Sync methods, so they have to run again after the
        // unlocking. SyncActiveMap calls SyncTime itself, which covers the third lock.
        lobby.SyncDifficulty();
        lobby.SyncActiveMap();
    }
    LobbyState& s = lobby.state();
    // The right arrow is enough because ChangeSetting wraps around. The && stops at the first
    // setting that cannot be reached and leaves the later ones as they were.
    const bool chosen =
        StepTo(
            panel.mapParent.right.button, [&] { return s.activeMap(); }, options_.map) &&
        StepTo(
            panel.difficultyTMP.right.button, [&] { return s.difficulty(); },
            options_.difficulty) &&
        StepTo(
            panel.timeParent.right.button, [&] { return s.time(); }, options_.night ? 1 : 0);
    if (!chosen) {
        Fail(kLocked, "the lobby has no such setting");
        return false;
    }
    // Checked after the settings are in place, since a lock depends on the values chosen. The
    // reason is written for the panel, so its tags are stripped for the terminal.
    if (!panel.startGameButton.interactable) {
        Fail(kLocked, "the lobby cannot start: " + ui::StripRichText(panel.lockedReasonTMP.text));
        return false;
    }
    return true;
}

void ScriptedSession::Gathering(SessionMenu* menu) {
    LobbyCallbacks* lobby = FindLobby(engine_);
    LobbyPanel* panel = menu ? menu->lobbyPanelScript() : nullptr;
    if (!Net().IsRunning() || !lobby || !panel)
        return Fail(kFailed, "the session ended in the lobby");
    // Like a person at the host, it launches a moment after the last player came in: every
    // client has the whole roster and its settings by then.
    if (lobby->numPlayers() < options_.startWhen) return Restart();
    if (!Waited(options_.settle)) return;
    Log::Infof("Launching \"{}\" with {} players", options_.name, lobby->numPlayers());
    // Set before the click because the menu goes away with its scene: a further tick in Gathering
    // would find no panel and call Fail.
    phase_ = Phase::Playing;
    panel->startGameButton.Click();  // the game scene replaces the menu at the end of this tick
}

void ScriptedSession::Playing() {
    NetSession& net = Net();
    const bool host = options_.mode == ScriptedSessionOptions::Mode::Host;
    // Asked before the network check, so a finished game ends well even if the session has stopped
    // by then. Without a gameFinished_ function, playing lasts until the network stops.
    if (gameFinished_ && gameFinished_()) {
        if (!host) {
            net.Shutdown();
            return Finish(kOk);
        }
        Restart();
        phase_ = Phase::Farewell;
        return;
    }
    if (net.IsRunning()) return;
    const std::string& why = SessionNotice::Of(engine_).text;
    if (host) return Fail(kFailed, why.empty() ? "the session ended" : why);
    // A client reports kHostLeft where the host reports kFailed, so the exit code tells the two
    // endings apart.
    Fail(kHostLeft, why.empty() ? "The host left the game" : why);
}

// The host stays until its clients have disconnected or the farewell time is over, counted from
// the Restart in Playing. Shutting down at once could cut off clients that have not yet seen the
// game finish.
void ScriptedSession::Farewell() {
    NetSession& net = Net();
    if (!net.connections().empty() && !Waited(options_.farewell)) return;
    net.Shutdown();
    Finish(kOk);
}

}  // namespace quarrow
