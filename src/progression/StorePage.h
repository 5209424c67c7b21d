#pragma once
// The game's store page, opened in the system's browser for the rating link. The address is the
// "storePageUrl" setting, else the one authored in data/characters.toml.
#include <functional>
#include <string>

namespace quarrow {

class SettingsStore;

inline constexpr const char* kStorePageKey = "storePageUrl";

// Only web addresses are handed to the browser: "http://" or "https://", no spaces or control
// characters (so a setting can never become an option of the opener).
bool IsWebAddress(const std::string& url);

// Starts xdg-open with the address as its one argument, without a shell, and does not wait.
// False, with a logged reason, when the address is refused or the opener cannot start.
bool OpenInSystemBrowser(const std::string& url);

// What opens a page: the system browser in the game, a recorder in tests.
using PageOpener = std::function<bool(const std::string& url)>;

// The stored address when it is a web address, else fallback.
std::string StorePageUrl(const SettingsStore& store, const std::string& fallback);

}  // namespace quarrow
