/*
 * Checks the tutorial's slides, section buttons and wrap-around, once as a keyboard device and
 * once as a touch device. OpenOn builds the world for the kind of device given by the test
 * parameter, which decides the slide set, the buttons and where the slides sit. Moving to a slide
 * changes activeSlide at once, while the tests step the engine before they look at what is shown
 * or highlighted.
 */
#include "frontend/Tutorial.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "MenuWorld.h"
#include "platform/data/DataFile.h"
#include "platform/model/OffscreenRenders.h"
#include "platform/settings/MemorySettingsStore.h"

namespace quarrow::test {
namespace {

// The parameter is true for a touch device and false for a keyboard one.
class TutorialTest : public MenuWorld, public ::testing::WithParamInterface<bool> {
protected:
    void OpenOn(bool touch) {
        auto s = std::make_unique<MemorySettingsStore>();
        s->SetString("username", "Zoe");
        Open(std::move(s), touch);
    }
    // The one slide shown, or -1 when none or several are.
    int ShownSlide() {
        int shown = -1;
        for (std::size_t i = 0; i < tutorial().tutorialSlides.size(); ++i)
            if (tutorial().tutorialSlides[i].shown) {
                // A second shown slide gives -1 as well, so comparing with a valid index also
                // proves that the slide is alone.
                if (shown >= 0) return -1;
                shown = int(i);
            }
        return shown;
    }
};

TEST_P(TutorialTest, EverySlideIsARealPictureWithACaptionAndOneShowsAtATime) {
    const bool touch = GetParam();
    OpenOn(touch);
    Tutorial& t = tutorial();
    const Tutorial::SlideSet& set = touch ? t.mobileSlides : t.computerSlides;
    ASSERT_EQ(t.tutorialSlides.size(), set.pictures.size());
    ASSERT_GE(t.tutorialSlides.size(), 3u);
    // An entry pairs a texture name with a file. Finding a slide's texture next to its own
    // picture's path ties the widget to the right image, which checking the file alone would not.
    const auto& files = OffscreenRenders::Of(*engine).pendingFiles();
    for (std::size_t i = 0; i < set.pictures.size(); ++i) {
        SCOPED_TRACE(set.pictures[i]);
        EXPECT_TRUE(std::filesystem::is_regular_file(DataPath(set.pictures[i])));
        EXPECT_FALSE(t.tutorialSlides[i].caption.text.empty());
        const std::string& texture = t.tutorialSlides[i].picture.texture;
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const PictureFile& f) {
            return f.textureName == texture && f.file == DataPath(set.pictures[i]);
        }));
    }
    // Going once round the slides shows each of them, then the first again.
    for (std::size_t i = 0; i <= t.tutorialSlides.size(); ++i) {
        EXPECT_EQ(ShownSlide(), int(i % t.tutorialSlides.size()));
        t.CycleScreenshot(+1);
        engine->Step();
    }
}

TEST_P(TutorialTest, TheDeviceKindsSectionButtonsShowAndThePhoneSlidesSitAtTheirOffset) {
    const bool touch = GetParam();
    OpenOn(touch);
    Tutorial& t = tutorial();
    EXPECT_EQ(t.computerTutorialButtons.shown, !touch);
    EXPECT_EQ(t.mobileTutorialButtons.shown, touch);
    // Both the tutorial and the menu place the slides on a phone: the offset, once.
    EXPECT_EQ(t.slidesParentObject.rect.position, touch ? t.mobileSlidesOffset : glm::vec2(0));
    // With an offset of zero the check above could not tell an offset applied once from one
    // applied twice or not at all.
    EXPECT_NE(t.mobileSlidesOffset, glm::vec2(0));
}

TEST_P(TutorialTest, TheSectionOfTheSlideShownIsHighlightedAndItsButtonJumpsToIt) {
    const bool touch = GetParam();
    OpenOn(touch);
    Tutorial& t = tutorial();
    // Highlighted sections are numbered across both button groups: 0 to 2 for the keyboard and 3
    // to 5 for touch. The middle section is therefore 1 on a keyboard and 4 on a phone.
    const int first = touch ? 3 : 0;
    const int last = int(t.tutorialSlides.size()) - 1;
    // Pairs of slide and section on both sides of each border. basicsEnd and powerupsEnd are the
    // last slides of their sections, so the next section starts one later.
    const std::pair<int, int> cases[] = {{0, 0},
                                         {t.basicsEnd, 0},
                                         {t.basicsEnd + 1, 1},
                                         {t.powerupsEnd, 1},
                                         {t.powerupsEnd + 1, 2},
                                         {last, 2}};
    for (auto [slide, section] : cases) {
        SCOPED_TRACE(slide);
        t.SetScreenshot(slide);
        engine->Step();
        EXPECT_EQ(ShownSlide(), slide);
        EXPECT_EQ(t.highlightedSection, first + section);
    }
    // Unlike highlightedSection, this list is indexed from 0 on both devices.
    ASSERT_TRUE(t.SectionButtons()[1]->Click());
    EXPECT_EQ(t.activeSlide, t.basicsEnd + 1);
    ASSERT_TRUE(t.SectionButtons()[2]->Click());
    EXPECT_EQ(t.activeSlide, t.powerupsEnd + 1);
}

TEST_P(TutorialTest, CyclingWrapsAtBothEnds) {
    OpenOn(GetParam());
    Tutorial& t = tutorial();
    const int last = int(t.tutorialSlides.size()) - 1;
    t.CycleScreenshot(-1);
    EXPECT_EQ(t.activeSlide, last);
    t.CycleScreenshot(+1);
    EXPECT_EQ(t.activeSlide, 0);
    // The buttons must wrap just as the direct calls above do, so they start from the last slide.
    t.SetScreenshot(last);
    ASSERT_TRUE(t.nextButton.Click());
    EXPECT_EQ(t.activeSlide, 0);
    ASSERT_TRUE(t.previousButton.Click());
    EXPECT_EQ(t.activeSlide, last);
}

INSTANTIATE_TEST_SUITE_P(Devices, TutorialTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Touch" : "Keyboard"; });

}  // namespace
}  // namespace quarrow::test
