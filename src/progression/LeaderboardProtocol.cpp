/*
 * Turns stored settings into the upload form, and tidies the text exchanged with the service:
 * numeric answers and base addresses. Nothing here keeps state between calls.
 */
#include "progression/LeaderboardProtocol.h"

#include <charconv>

#include "leaderboard/UploadForm.h"
#include "platform/settings/SettingsStore.h"

namespace quarrow::leaderboard_client {

std::string_view DeviceName() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__linux__)
    return "Linux";
#elif defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#else
    return "Unknown";
#endif
}

http::Form UploadForm(const SettingsStore& settings) {
    http::Form form;
    // Three more than the statistics, for ID, Name and Device.
    form.reserve(leaderboard::kStatFields.size() + 3);
    form.emplace_back("ID", std::to_string(settings.GetInt(kIdKey)));
    form.emplace_back("Name", settings.GetString(kUsernameKey));
    for (const auto& f : leaderboard::kStatFields)
        form.emplace_back(std::string(f.field), std::to_string(settings.GetInt(f.statKey)));
    form.emplace_back("Device", std::string(DeviceName()));
    return form;
}

bool ParseDecimal(std::string_view text, long long& value) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    const char* end = text.data() + text.size();
    // from_chars skips no leading blanks, hence the trimming. For "42x" it stores 42 and stops at
    // the x, so the result is false although value has changed; read value only after true.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// An address made only of slashes ends up empty.
std::string TrimBaseUrl(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace quarrow::leaderboard_client
