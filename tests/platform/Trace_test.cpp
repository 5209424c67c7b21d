/*
 * Records a few scopes to a trace file and reads it back as text to check the JSON around the
 * events, their order and their nesting. Scopes opened before Start or after Stop must leave no
 * event, and a file that cannot be opened must leave tracing off.
 */
#include "platform/core/Trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "support/TempDir.h"

namespace quarrow {
namespace {

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Trace, ScopesBecomeCompleteEventsOfAJsonDocumentAndNothingIsKeptWhenOff) {
    test::TempDir dir;
    { QUARROW_TRACE("before"); }  // not started: dropped
    std::string why;
    ASSERT_TRUE(trace::Start(dir / "t.json", &why)) << why;
    EXPECT_TRUE(trace::Enabled());
    {
        QUARROW_TRACE("outer");
        QUARROW_TRACE("inner");
    }
    // Comes before the file is read, because the closing bracket checked below ends the document.
    trace::Stop();
    EXPECT_FALSE(trace::Enabled());
    { QUARROW_TRACE("after"); }
    trace::Stop();  // twice is harmless

    const std::string text = Read(dir / "t.json");
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // a prefix.
    EXPECT_EQ(text.rfind("{\"displayTimeUnit\":\"ms\",\"traceEvents\":[", 0), 0u) << text;
    EXPECT_NE(text.find("\n]}\n"), std::string::npos) << text;
    // The groups are the name, the start and the duration; the thread number may be anything.
    // "before" and "after" would match too, so the check on names also proves them absent.
    const std::regex event(
        R"re(\{"name":"(\w+)","ph":"X","ts":([0-9.]+),"dur":([0-9.]+),"pid":1,"tid":\d+\})re");
    std::vector<std::string> names;
    double innerStart = 0, innerEnd = 0, outerStart = 0, outerEnd = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), event);
         it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        names.push_back(name);
        const double ts = std::stod((*it)[2]), end = ts + std::stod((*it)[3]);
        (name == "inner" ? innerStart : outerStart) = ts;
        (name == "inner" ? innerEnd : outerEnd) = end;
    }
    // The inner scope closes first, and lies within the outer.
    EXPECT_EQ(names, (std::vector<std::string>{"inner", "outer"})) << text;
    EXPECT_LE(outerStart, innerStart);
    // The end is the sum of two numbers printed as decimals, so a thousandth is allowed for
    // rounding.
    EXPECT_GE(outerEnd + 1e-3, innerEnd);
}

TEST(Trace, AFileThatCannotBeWrittenIsRefusedWithItsName) {
    test::TempDir dir;
    std::string why;
    EXPECT_FALSE(trace::Start(dir / "no-such-folder" / "t.json", &why));
    // The message has to name the path, so the user can see which file was refused.
    EXPECT_NE(why.find("no-such-folder"), std::string::npos) << why;
    EXPECT_FALSE(trace::Enabled());
}

}  // namespace
}  // namespace quarrow
