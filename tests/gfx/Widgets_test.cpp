/*
 * Checks the logic under the user interface without drawing anything: number and rich text
 * formatting, the placing of rectangles, the interface scale, and how widgets react to input. The
 * formatters and Resolve are plain functions tested on values with known results. The widgets keep
 * state, so their tests make several calls in order and count the callbacks.
 */
#include <gtest/gtest.h>

#include "platform/ui/Layout.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Widgets.h"

namespace quarrow::ui {
namespace {

TEST(NumberFormat, GroupsThousands) {
    // The smallest 64-bit value is included because its positive counterpart does not fit in the
    // type, so a plain negation would overflow.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {-1234, "-1,234"},
        {-999, "-999"},
        {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (auto [value, text] : cases) EXPECT_EQ(FormatNumber(value), text) << value;
}

TEST(NumberFormat, RoundsHalfAwayFromZero) {
    // Rounding happens before grouping, so 999.5 gains a comma as 1,000. A result of zero carries
    // no minus sign, NaN reads as 0, and a huge value stops at the 64-bit limit.
    const std::pair<double, const char*> cases[] = {{2.5, "3"},
                                                    {-2.5, "-3"},
                                                    {1999.4, "1,999"},
                                                    {999.5, "1,000"},
                                                    {-0.4, "0"},
                                                    {std::nan(""), "0"},
                                                    {1e300, "9,223,372,036,854,775,807"}};
    for (auto [value, text] : cases) EXPECT_EQ(FormatNumber(value), text) << value;
}

TEST(RichText, BoldRuns) {
    using R = std::vector<TextRun>;
    EXPECT_EQ(ParseRichText("Round <b>5</b> begins"),
              (R{{"Round ", false}, {"5", true}, {" begins", false}}));
    EXPECT_EQ(ParseRichText("<b>all</b>"), (R{{"all", true}}));
    EXPECT_EQ(ParseRichText("<b>open to the end"), (R{{"open to the end", true}}));
    EXPECT_EQ(ParseRichText("stray </b>close"), (R{{"stray close", false}}));
    // Nesting is counted: the first closing tag still leaves one open, so c stays bold, and d
    // follows the second. The pieces join into one run because their style is the same.
    EXPECT_EQ(ParseRichText("<b>a<b>b</b>c</b>d"), (R{{"abc", true}, {"d", false}}));
    // Tags other than b are ordinary text, as is a lone less-than sign.
    EXPECT_EQ(ParseRichText("1 < 2 <i>x</i>"), (R{{"1 < 2 <i>x</i>", false}}));
    EXPECT_TRUE(ParseRichText("<b></b>").empty());
    EXPECT_EQ(StripRichText("<b>Kratman</b> joined"), "Kratman joined");
}

TEST(Layout, AnchorsPivotsAndScale) {
    const Rect screen{{0, 0}, {1920, 1080}};
    // Centred.
    Rect r = Resolve(RectLayout::At({0.5f, 0.5f}, {0, 0}, {200, 100}), screen, 1.0f);
    // The parent's centre is (960, 540), and half of 200 by 100 is taken off.
    EXPECT_EQ(r.min, glm::vec2(860, 490));
    // Top-right corner, moved in by a margin, at half scale.
    r = Resolve(RectLayout::At({1, 0}, {-20, 20}, {200, 100}), screen, 0.5f);
    // The scale halves both offset and size: the corner (1920, 0) moves to (1910, 10), and a
    // height of 50 puts the bottom at 60.
    EXPECT_EQ(r.max, glm::vec2(1910, 60));
    EXPECT_EQ(r.size(), glm::vec2(100, 50));
    // Stretched with a margin.
    r = Resolve(RectLayout::Fill(10), {{100, 100}, {300, 200}}, 1.0f);
    EXPECT_EQ(r.min, glm::vec2(110, 110));
    EXPECT_EQ(r.max, glm::vec2(290, 190));
    // A margin bigger than the parent leaves an empty rectangle, not a negative one.
    r = Resolve(RectLayout::Fill(500), {{0, 0}, {100, 100}}, 1.0f);
    EXPECT_EQ(r.size(), glm::vec2(0, 0));
}

TEST(Screen, UiScaleFollowsHeightAndTheClampedUserSetting) {
    Screen s;
    s.SetSize({1280, 720});
    // The scale is 1 at a height of 1080, so 720 gives two thirds, and a user setting of 1.5
    // brings it back to 1.
    EXPECT_FLOAT_EQ(s.uiScale(), 720.0f / 1080.0f);
    s.SetUserScale(1.5f);
    EXPECT_FLOAT_EQ(s.uiScale(), 1.0f);
    s.SetUserScale(100.0f);
    EXPECT_FLOAT_EQ(s.userScale(), Screen::kMaxUserScale);
    s.SetSize({0, 0});
    EXPECT_GT(s.height(), 0.0f) << "a minimised window must not divide by zero";
}

// Click reports whether the action ran. Of four conditions tried in turn, just the first should
// count.
TEST(Widgets, ButtonRunsItsActionOnlyWhenShownAndInteractable) {
    int clicks = 0;
    Button b;
    b.onClick = [&] { ++clicks; };
    EXPECT_TRUE(b.Click());
    b.interactable = false;
    EXPECT_FALSE(b.Click());
    b.interactable = true;
    b.Hide();
    EXPECT_FALSE(b.Click());
    EXPECT_EQ(clicks, 1);
}

TEST(Widgets, SliderClampsRoundsAndNotifiesOnChangeOnly) {
    std::vector<float> seen;
    Slider s;
    s.maxValue = 10;
    s.wholeNumbers = true;
    s.onValueChanged = [&](float v) { seen.push_back(v); };
    // 3.6 rounds to 4 and notifies, 99 is cut to 10 and notifies, and NaN is ignored. The final -5
    // becomes 0 in silence.
    s.SetValue(3.6f);
    s.SetValue(4.2f);  // rounds to 4: no change
    s.SetValue(99);
    s.SetValue(std::nanf(""));
    s.SetValueWithoutNotify(-5);
    EXPECT_EQ(seen, (std::vector<float>{4, 10}));
    EXPECT_EQ(s.value, 0);
}

TEST(Widgets, TextInputCutsToItsLimitAndBarFractionIsSafe) {
    TextInput in;
    in.characterLimit = 5;
    int changes = 0;
    in.onValueChanged = [&](const std::string&) { ++changes; };
    in.SetText("Kratman");
    EXPECT_EQ(in.text, "Kratm");
    in.SetText("Kratmanic");  // cuts to the same text: no change
    EXPECT_EQ(changes, 1);

    Bar bar;
    bar.maxValue = 200;
    bar.value = 50;
    // 50 / 200 is 0.25. Above the maximum the fraction stays at 1, and a maximum of 0 gives 0
    // instead of a division by zero.
    EXPECT_FLOAT_EQ(bar.fraction(), 0.25f);
    bar.value = 500;
    EXPECT_FLOAT_EQ(bar.fraction(), 1.0f);
    bar.maxValue = 0;
    EXPECT_FLOAT_EQ(bar.fraction(), 0.0f);
}

}  // namespace
}  // namespace quarrow::ui
