#include "progression/PlayerNameRule.h"

#include <gtest/gtest.h>

#include "leaderboard/FormReader.h"

namespace quarrow {
namespace {

// The rule is the leaderboard service's own: every name the field accepts, the service's form
// reader accepts too, and every name it refuses, the service would have refused.
TEST(PlayerName, TheFieldAcceptsExactlyWhatTheLeaderboardKeeps) {
    const std::pair<std::string, bool> cases[] = {
        {"Zoe", true},
        {"a", true},
        {std::string(24, 'x'), true},
        {std::string(25, 'x'), false},
        {"Zo\xC3\xAB", false},                        // Latin-1 accent, as UTF-8
        {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", false},  // Cyrillic
        {"tab\there", false},
        {"~!@#$%^&*()_+{}|:\"<>?", true},
    };
    for (const auto& [name, ok] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(IsValidPlayerName(name), ok);
        leaderboard::FormReader::Fields fields{{"Name", name}};
        leaderboard::FormReader form(fields);
        form.Name("Name");
        EXPECT_EQ(form.ok(), ok);
    }
    EXPECT_FALSE(IsValidPlayerName(""));
    EXPECT_FALSE(PlayerNameProblem(""));  // the menu answers a blank name with its popup
}

TEST(PlayerName, TrimmingDropsTheBlanksAroundTheName) {
    EXPECT_EQ(TrimPlayerName("  Zoe  "), "Zoe");
    EXPECT_EQ(TrimPlayerName("Big Bob"), "Big Bob");
    EXPECT_EQ(TrimPlayerName(" \t "), "");
}

TEST(PlayerName, TheProblemSaysWhatToChange) {
    EXPECT_EQ(*PlayerNameProblem(std::string(30, 'x')),
              "Names are at most 24 characters long (30 now)");
    EXPECT_EQ(*PlayerNameProblem("Zo\xC3\xAB"),
              "\"\xC3\xAB\" cannot be used. Names use plain letters A-Z, digits, spaces and "
              "punctuation only");
}

}  // namespace
}  // namespace quarrow
