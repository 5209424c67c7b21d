// The relay's wire format: the session list both ways, and what a reader refuses.
#include <gtest/gtest.h>

#include "net/RelayProtocol.h"

namespace quarrow {
namespace {

// Writes the List packet field by field rather than through WriteSessionList, so a test can build
// one that breaks the rules. One entry follows the count whatever count says: with count 2 the
// header promises an entry that is not there.
std::vector<std::uint8_t> OneEntry(std::uint32_t id, int players, int max, std::uint8_t flags,
                                   std::string_view name, std::uint16_t count = 1) {
    RelayWriter w(RelayKind::List);
    w.U16(count).U32(id).U8(std::uint8_t(players)).U8(std::uint8_t(max)).U8(flags).Text(name);
    return w.Take();
}

TEST(RelayProtocol, TheSessionListReadsBackAsWritten) {
    const std::vector<SessionInfo> list{{7, "Friday", 2, 4, false, false},
                                        {9, "Night owls", 4, 4, true, true}};
    EXPECT_EQ(ReadSessionList(WriteSessionList(list)), list);
    // No sessions is a valid list with nothing in it, which must differ from the refusals below,
    // where the result tests false.
    EXPECT_EQ(ReadSessionList(WriteSessionList({})), std::vector<SessionInfo>{});
}

TEST(RelayProtocol, AMalformedListIsRefusedWhole) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> packet;
    };
    // Both damaged packets start from the same well-formed entry, so the one byte removed or added
    // is the sole reason to refuse them.
    std::vector<std::uint8_t> truncated = OneEntry(7, 1, 4, 0, "Friday");
    truncated.pop_back();
    std::vector<std::uint8_t> trailing = OneEntry(7, 1, 4, 0, "Friday");
    trailing.push_back(0);
    const Case cases[] = {
        {"empty", {}},
        {"another kind", RelayWriter(RelayKind::Joined).U32(1).Take()},
        {"a count the packet cannot hold", OneEntry(7, 1, 4, 0, "Friday", 2)},
        {"a count above the limit", RelayWriter(RelayKind::List).U16(60000).Take()},
        {"truncated", truncated},
        {"trailing bytes", trailing},
        {"session id 0", OneEntry(0, 1, 4, 0, "Friday")},
        {"unknown flags", OneEntry(7, 1, 4, 4, "Friday")},
        {"more players than rows", OneEntry(7, 5, 4, 0, "Friday")},
        {"an empty name", OneEntry(7, 1, 4, 0, "")},
        {"a name too long", OneEntry(7, 1, 4, 0, std::string(33, 'a'))},
        {"a control character", OneEntry(7, 1, 4, 0, "Fri\nday")},
        {"a byte above ASCII", OneEntry(7, 1, 4, 0, "Fr\xC3\xA9")},
    };
    // The cases built on OneEntry change one thing from session 7 with 1 of 4 players, no flags
    // and the name "Friday". EXPECT rather than ASSERT lets the loop go on after a failure, and
    // what names the case that was accepted.
    for (const Case& c : cases) EXPECT_FALSE(ReadSessionList(c.packet)) << c.what;
}

TEST(RelayProtocol, APublishedNameIsPlainTextCutToTheLimit) {
    EXPECT_EQ(CleanSessionName("Friday"), "Friday");
    // The two bytes C3 A9 are one character in UTF-8 and give one question mark, not two.
    EXPECT_EQ(CleanSessionName("Caf\xC3\xA9 night"), "Caf? night");
    EXPECT_EQ(CleanSessionName("tab\there"), "tab?here");
    // 40 characters are cut to 32, the longest name ValidSessionName accepts here; 33 is refused.
    EXPECT_EQ(CleanSessionName(std::string(40, 'x')), std::string(32, 'x'));
    EXPECT_TRUE(ValidSessionName(std::string(32, 'x')));
    EXPECT_FALSE(ValidSessionName(""));
    EXPECT_FALSE(ValidSessionName(std::string(33, 'x')));
}

}  // namespace
}  // namespace quarrow
