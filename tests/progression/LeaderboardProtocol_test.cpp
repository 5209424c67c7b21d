/*
 * Checks the client's side of the leaderboard exchange without a server: the upload form built
 * from stored settings, the strict reading of a numeric answer, and the trimming of the base
 * address. The form is compared with the service's own field table, so the two sides cannot drift
 * apart unnoticed.
 */
#include "progression/LeaderboardProtocol.h"

#include <gtest/gtest.h>

#include "leaderboard/UploadForm.h"
#include "platform/settings/MemorySettingsStore.h"

namespace quarrow::leaderboard_client {
namespace {

TEST(LeaderboardUploadForm, SendsEveryStatisticInOrderFromItsKey) {
    MemorySettingsStore s;
    s.SetInt("ID", 7);
    s.SetString("username", "Ann");
    s.SetInt("Sgt. KrattonKills", 3);
    s.SetInt("Big BlockyBestNight", 9);
    s.SetInt("highestScore", 1234);
    const http::Form form = UploadForm(s);
    ASSERT_EQ(form.size(), 86u);
    EXPECT_EQ(form.front(), (std::pair<std::string, std::string>{"ID", "7"}));
    EXPECT_EQ(form[1], (std::pair<std::string, std::string>{"Name", "Ann"}));
    EXPECT_EQ(form[2], (std::pair<std::string, std::string>{"Highscore", "1234"}));
    EXPECT_EQ(form.back(), (std::pair<std::string, std::string>{"Device", "Linux"}));
    // ID and Name come first, so statistic i sits at position i + 2; Device closes the form.
    for (std::size_t i = 0; i < leaderboard::kStatFields.size(); ++i)
        EXPECT_EQ(form[i + 2].first, leaderboard::kStatFields[i].field);
    const auto value = [&](std::string_view field) {
        for (const auto& [name, v] : form)
            if (name == field) return v;
        return std::string("absent");
    };
    // Settings keys and field names differ, as Sgt. KrattonKills goes out as SgtKratton, so these
    // lines test the mapping between them.
    EXPECT_EQ(value("SgtKratton"), "3");
    EXPECT_EQ(value("BigBlockyNight"), "9");
    EXPECT_EQ(value("RegenHealth"), "0");  // never written: 0
}

TEST(LeaderboardProtocol, ReadsDecimalAnswersStrictly) {
    long long v = 0;
    EXPECT_TRUE(ParseDecimal("41", v));
    EXPECT_EQ(v, 41);
    EXPECT_TRUE(ParseDecimal(" 41\n", v));
    // Space around the number is accepted, but not inside it, nor a plus sign, a hexadecimal
    // prefix or trailing letters.
    for (const char* bad : {"", "4 1", "41a", "0x29", "<html>", "+41"})
        EXPECT_FALSE(ParseDecimal(bad, v)) << bad;
    EXPECT_EQ(TrimBaseUrl("http://h:1//"), "http://h:1");
}

}  // namespace
}  // namespace quarrow::leaderboard_client
