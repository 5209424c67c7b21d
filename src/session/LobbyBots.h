#pragma once
// The bots a host adds to its online lobby. Each is a real client: a headless, mute copy of this
// program that plays as a bot, joins this session through the same relay under "Bot N" in a
// costume of its own, and plays in a settings store of its own (never the player's profile). So
// it is a player of the game like any other, and it leaves by itself when its session ends.
//
// The host stops every bot it started when it stops hosting (leaves the lobby, is back at the
// menu after the game) and when the program ends; a bot also dies with the program. An Engine
// service: it lives across the scenes, from the lobby into the game.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace quarrow {

class BotProcess;
class LobbyCallbacks;

// A bot's name and costume: "Bot N" with the lowest N nobody has, and a costume nobody wears,
// the best fitting first (fit: one a costume, 0 best, at most 2), then the first in catalogue
// order. When every costume is worn, the least worn.
struct BotSeat {
    std::string name;
    int costume = 0;
};
BotSeat ChooseBotSeat(const std::vector<std::string>& names, const std::vector<int>& costumes,
                      const std::vector<int>& fit);

// The command line of a bot that joins the session called sessionName ("" relay: the one on
// this machine).
std::vector<std::string> BotArguments(const BotSeat& seat, const std::string& sessionName,
                                      const std::string& relay);

class LobbyBots {
public:
    explicit LobbyBots(Engine& engine);
    ~LobbyBots();  // every bot stopped and reaped
    LobbyBots(const LobbyBots&) = delete;
    LobbyBots& operator=(const LobbyBots&) = delete;

    static LobbyBots& Of(Engine& engine);

    // The program a bot runs (this one).
    std::string program = "/proc/self/exe";

    // Whether this peer hosts an online lobby with an open place for one more bot.
    bool CanAdd(LobbyCallbacks& lobby);
    // Starts a bot for the host's lobby of sessionName; its name, or nothing (and a log line why).
    std::optional<std::string> Add(LobbyCallbacks& lobby, const std::string& sessionName);
    // Stops the bot of that name; false when there is none.
    bool Remove(const std::string& name);
    bool IsBot(const std::string& name) const;
    // Bots started and not yet in the roster.
    int Arriving(LobbyCallbacks& lobby) const;
    std::vector<std::string> names() const;
    void StopAll(const char* why);

private:
    struct Bot {
        BotSeat seat;
        std::unique_ptr<BotProcess> process;
    };
    // Every tick: bots that ended are reaped, stopped ones killed if they linger, and all of
    // them stopped once this peer no longer hosts.
    void Poll();
    bool Hosting() const;

    Engine& engine_;
    int hook_ = 0;
    std::vector<Bot> bots_;
    struct Stopping {
        std::string name;
        std::unique_ptr<BotProcess> process;
        double since = 0.0;
    };
    std::vector<Stopping> stopping_;
};

}  // namespace quarrow
