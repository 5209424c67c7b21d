/*
 * Chooses the store page's address and hands it to the desktop's opener as a separate process.
 * Both the choice and the launch go through IsWebAddress, so an address that fails the test is
 * never passed on.
 */
#include "progression/StorePage.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

extern char** environ;

namespace quarrow {

bool IsWebAddress(const std::string& url) {
    // Matches the prefix exactly, in lower case.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return url.size() > std::strlen("https://");
}

bool OpenInSystemBrowser(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Warningf("Not opening \"{}\": not a web address", url);
        return false;
    }
    std::string program = "xdg-open", argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns its error code directly, so errno is not consulted.
    const int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Warningf("Cannot open the store page: xdg-open: {}", std::strerror(error));
        return false;
    }
    // xdg-open returns once the browser has the page; reaped aside so the menu never waits.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    // True means the opener started, not that a page appeared.
    return true;
}

std::string StorePageUrl(const SettingsStore& store, const std::string& fallback) {
    const std::string stored = store.GetString(kStorePageKey);
    return IsWebAddress(stored) ? stored : fallback;
}

}  // namespace quarrow
