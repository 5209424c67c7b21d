#pragma once
// The client's side of the leaderboard protocol: paths under the service's base address, the
// settings it keeps, the texts it shows, and the upload form.
#include <string>
#include <string_view>

#include "platform/http/FormEncoding.h"

namespace quarrow {

class SettingsStore;

namespace leaderboard_client {

inline constexpr const char* kGetIdPath = "/Quarrow/GetID.php";
inline constexpr const char* kAddScorePath = "/Quarrow/AddScore.php";
inline constexpr const char* kUpdateScorePath = "/Quarrow/UpdateScore.php";
inline constexpr const char* kRetrieveAttributePath = "/Quarrow/RetrieveAttribute.php";
inline constexpr const char* kRetrieveMyAttributePath = "/Quarrow/RetrieveMyAttribute.php";
inline constexpr const char* kCheckBannedPath = "/Quarrow/CheckBanned.php";

inline constexpr const char* kTestGetScoresPath = "/TestPHP/TestGetScores.php";
inline constexpr const char* kTestGetIdPath = "/TestPHP/TestGetID.php";
inline constexpr const char* kTestAddScorePath = "/TestPHP/TestAddScore.php";
inline constexpr const char* kTestDeleteEntryPath = "/TestPHP/TestDeleteEntry.php";

// Settings: the identity, the player's name, the identity's secret, the service's address.
inline constexpr const char* kIdKey = "ID";
inline constexpr const char* kUsernameKey = "username";
inline constexpr const char* kTokenKey = "leaderboardToken";
inline constexpr const char* kUrlKey = "leaderboardUrl";
inline constexpr const char* kTokenField = "Token";

inline constexpr const char* kFailedToConnect = "*Failed to \n connect to server*";

// What "Device" reports: the platform the game was built for ("Linux" here).
std::string_view DeviceName();

// "ID", "Name", every statistic in the service's order, then "Device": the stored values.
http::Form UploadForm(const SettingsStore& settings);

// "42" -> 42. Surrounding white space is allowed; anything else is not a number.
bool ParseDecimal(std::string_view text, long long& value);

// A base address without its trailing slashes, so paths can be appended.
std::string TrimBaseUrl(std::string url);

}  // namespace leaderboard_client
}  // namespace quarrow
