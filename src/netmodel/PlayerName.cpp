/*
 * Converts player names to their wire form and picks the local player's name, a stored setting
 * winning over the run's own.
 */
#include "netmodel/PlayerName.h"

#include <memory>

#include "net/WireText.h"
#include "platform/core/Engine.h"
#include "platform/settings/SettingsStore.h"

namespace quarrow {
namespace {
// The run's own name (an Engine service).
struct RunPlayerName {
    std::string name;
};
}  // namespace

// The prefix is 11 characters, the same 11 the header subtracts; changing either alone stops the
// build.
static_assert(std::string_view("Sentry Gun ").size() + kMaxPlayerNameLength == kMaxTextLength);

std::string PlayerName(std::string_view name) {
    std::string text = ToWireText(name);
    // Cut after conversion, since cutting UTF-8 input first could split a character.
    if (text.size() > std::size_t(kMaxPlayerNameLength)) text.resize(kMaxPlayerNameLength);
    return text;
}

std::string LocalPlayerName(Engine& engine) {
    const std::string stored = engine.settings().GetString("username");
    if (!stored.empty()) return PlayerName(stored);
    const RunPlayerName* run = engine.Get<RunPlayerName>();
    return run ? run->name : std::string();
}

void SetRunPlayerName(Engine& engine, std::string_view name) {
    engine.Provide(std::make_unique<RunPlayerName>()).name = PlayerName(name);
}

}  // namespace quarrow
