/*
 * Runs bots as child processes and moves them through two lists. Add picks a seat, starts a
 * process and puts it in bots_; Remove signals the process and moves it to stopping_; Poll, hooked
 * to the late update, drops processes that have ended and kills those that linger. A bot that ends
 * by itself leaves bots_ directly. Each entry owns its process, so destroying an entry also makes
 * sure its child is gone.
 */
#include "session/LobbyBots.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "net/NetSession.h"
#include "platform/core/Log.h"
#include "player/CostumeNames.h"
#include "session/BotProcess.h"
#include "session/CharacterCatalogue.h"
#include "session/LobbyCallbacks.h"
#include "session/SessionLink.h"

namespace quarrow {
namespace {

// A bot asked to stop has this long to leave its session before it is killed.
constexpr std::chrono::seconds kStopGrace{3};

// Seconds on the steady clock, so a change of the system time cannot shorten or stretch the grace
// period. Only differences between two readings mean anything.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Where a bot's log goes: $QUARROW_BOT_LOGS/<name>.log for whoever wants to read it, else
// nowhere (the host's own log stays its own).
std::string LogFileFor(const std::string& name) {
    const char* dir = std::getenv("QUARROW_BOT_LOGS");
    if (!dir || !*dir) return {};
    return (std::filesystem::path(dir) / (name + ".log")).string();
}

}  // namespace

BotSeat ChooseBotSeat(const std::vector<std::string>& names, const std::vector<int>& costumes,
                      const std::vector<int>& fit) {
    BotSeat seat;
    for (int n = 1;; ++n) {
        seat.name = "Bot " + std::to_string(n);
        if (std::find(names.begin(), names.end(), seat.name) == names.end()) break;
    }
    long best = -1;
    for (int c = 0; c < int(fit.size()); ++c) {
        const long worn = std::count(costumes.begin(), costumes.end(), c);
        // The factor 3 exceeds the largest fit, so being unworn outweighs fit: an unworn costume
        // of fit 2 ranks 2, one worn once with fit 0 ranks 3.
        const long rank = worn * 3 + std::clamp(fit[std::size_t(c)], 0, 2);
        // The strict comparison keeps the lowest index among equals. An empty fit list leaves
        // costume 0.
        if (best < 0 || rank < best) {
            best = rank;
            seat.costume = c;
        }
    }
    return seat;
}

std::vector<std::string> BotArguments(const BotSeat& seat, const std::string& sessionName,
                                      const std::string& relay) {
    // Each element reaches the bot as one argument, so a session name with spaces needs no
    // quoting.
    std::vector<std::string> args{
        "quarrow",   "--headless", "--mute",  "--bot",     "--join",
        sessionName, "--name",     seat.name, "--costume", std::to_string(seat.costume)};
    if (!relay.empty()) {
        args.push_back("--relay");
        args.push_back(relay);
    }
    return args;
}

LobbyBots::LobbyBots(Engine& engine) : engine_(engine) {
    hook_ = engine_.AddHook(Phase::LateUpdate, [this] { Poll(); });
}

LobbyBots::~LobbyBots() {
    // Goes first, because the hook calls Poll on this object.
    engine_.RemoveHook(hook_);
    // Signals all the bots before the first wait below, so they shut down side by side.
    StopAll("the game is closing");
    stopping_.clear();  // each waits for its process to end
}

// The first call creates the service and hands it to the engine, which owns it from then on.
LobbyBots& LobbyBots::Of(Engine& engine) {
    if (LobbyBots* bots = engine.Get<LobbyBots>()) return *bots;
    return engine.Provide(std::make_unique<LobbyBots>(engine));
}

bool LobbyBots::Hosting() const {
    const NetSession* net = engine_.Get<NetSession>();
    return net && net->mode() == SessionMode::Host;
}

int LobbyBots::Arriving(LobbyCallbacks& lobby) const {
    LobbyState& s = lobby.state();
    int arriving = 0;
    for (const Bot& b : bots_) {
        bool listed = false;
        // Bots are matched to the roster by name. With Bot 1 and Bot 2 started and only Bot 1
        // listed, one is arriving.
        for (int i = 0; i < std::min(s.numPlayers(), LobbyCallbacks::kRosterSize); ++i)
            listed = listed || s.usernames(i) == b.seat.name;
        arriving += listed ? 0 : 1;
    }
    return arriving;
}

bool LobbyBots::CanAdd(LobbyCallbacks& lobby) {
    // Bots on their way count as seated, so adding several in quick succession cannot promise the
    // same place twice.
    return Hosting() && lobby.isOwner() &&
           lobby.numPlayers() + Arriving(lobby) < LobbyCallbacks::kRosterSize;
}

std::optional<std::string> LobbyBots::Add(LobbyCallbacks& lobby, const std::string& sessionName) {
    if (!CanAdd(lobby)) {
        Log::Warning("No bot was added: the lobby has no open place");
        return std::nullopt;
    }
    std::vector<std::string> names;
    std::vector<int> costumes;
    LobbyState& s = lobby.state();
    for (int i = 0; i < std::min(s.numPlayers(), LobbyCallbacks::kRosterSize); ++i) {
        names.emplace_back(s.usernames(i));
        costumes.push_back(s.costumes(i));
    }
    // A bot still on its way is not in the roster yet, so its name and costume are taken from
    // here.
    for (const Bot& b : bots_) {
        names.push_back(b.seat.name);
        costumes.push_back(b.seat.costume);
    }
    for (const Stopping& b : stopping_) names.push_back(b.name);  // still leaving the roster
    // Best a costume the host has unlocked, then a locked one; a golden costume is earned, so a
    // bot wears one only when nothing else is free.
    std::vector<int> fit(CostumeNames().size(), 0);
    if (const CharacterCatalogue* catalogue = lobby.menuScript)
        for (std::size_t c = 0; c < fit.size() && c < catalogue->characters.size(); ++c) {
            const Character& ch = catalogue->characters[c];
            // Golden is tested first, so an unlocked golden costume still gets 2. Without a
            // catalogue every costume keeps 0.
            fit[c] = ch.name.rfind("Golden ", 0) == 0 ? 2 : ch.unlocked ? 0 : 1;
        }
    const BotSeat seat = ChooseBotSeat(names, costumes, fit);
    std::string why;
    auto process =
        BotProcess::Start(program, BotArguments(seat, sessionName, RelayAddress(engine_)),
                          LogFileFor(seat.name), &why);
    if (!process) {
        Log::Errorf("{} could not be started: {}", seat.name, why);
        return std::nullopt;
    }
    Log::Infof("{} is on its way to the lobby (costume {}, process {})", seat.name, seat.costume,
               process->pid());
    bots_.push_back({seat, std::move(process)});
    return seat.name;
}

bool LobbyBots::Remove(const std::string& name) {
    auto it =
        std::find_if(bots_.begin(), bots_.end(), [&](const Bot& b) { return b.seat.name == name; });
    if (it == bots_.end()) return false;
    Log::Infof("{} is asked to leave", name);
    it->process->Stop();
    // The name is copied here before the erase below. StopAll passes a reference to the name
    // inside the very entry being erased, so name must not be used after that.
    stopping_.push_back({name, std::move(it->process), Now()});
    bots_.erase(it);
    return true;
}

// A bot that was asked to leave no longer counts, even while the roster still lists it.
bool LobbyBots::IsBot(const std::string& name) const {
    return std::any_of(bots_.begin(), bots_.end(),
                       [&](const Bot& b) { return b.seat.name == name; });
}

std::vector<std::string> LobbyBots::names() const {
    std::vector<std::string> out;
    for (const Bot& b : bots_) out.push_back(b.seat.name);
    return out;
}

void LobbyBots::StopAll(const char* why) {
    if (bots_.empty()) return;
    Log::Infof("Stopping {} bot{}: {}", bots_.size(), bots_.size() == 1 ? "" : "s", why);
    while (!bots_.empty()) Remove(bots_.back().seat.name);
}

void LobbyBots::Poll() {
    // These children are already reaped when their entries go, so erasing them does not hold up
    // the tick.
    std::erase_if(bots_, [](Bot& b) {
        if (!b.process->Ended()) return false;
        Log::Infof("{} has ended (status {})", b.seat.name, b.process->status());
        return true;
    });
    const double now = Now();
    std::erase_if(stopping_, [now](Stopping& b) {
        if (b.process->Ended()) return true;
        // A killed bot stays in the list until a later tick finds it ended, which spares this one
        // the wait.
        if (now - b.since > double(kStopGrace.count())) b.process->Kill();
        return false;
    });
    // Comes after the reaping above, so bots that have already ended are not asked to stop.
    if (!bots_.empty() && !Hosting()) StopAll("this game no longer hosts its session");
}

}  // namespace quarrow
