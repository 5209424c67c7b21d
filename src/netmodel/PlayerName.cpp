#include "netmodel/PlayerName.h"

#include "net/WireText.h"
#include "platform/core/Engine.h"
#include "platform/settings/SettingsStore.h"

namespace quarrow {

static_assert(std::string_view("Sentry Gun ").size() + kMaxPlayerNameLength == kMaxTextLength);

std::string PlayerName(std::string_view name) {
    std::string text = ToWireText(name);
    if (text.size() > std::size_t(kMaxPlayerNameLength)) text.resize(kMaxPlayerNameLength);
    return text;
}

std::string LocalPlayerName(Engine& engine) {
    return PlayerName(engine.settings().GetString("username"));
}

}  // namespace quarrow
