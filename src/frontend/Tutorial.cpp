/*
 * Runs a captioned slideshow in three sections, with one set of slides for computers and one for
 * touch devices. Configure reads and checks both sets, Awake lays out the fixed widgets, and Start
 * picks one set and builds its slides. The buttons change only the active slide; Update then
 * derives the visible slide, the highlighted section and the counter from it each frame, and
 * DrawUI draws the result.
 */
#include "frontend/Tutorial.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/data/DataFile.h"
#include "platform/model/OffscreenRenders.h"
#include "platform/ui/Painter.h"
#include "player/InterfaceSpecs.h"

namespace quarrow {
namespace {

constexpr glm::vec4 kSectionColour{0.36f, 0.39f, 0.46f, 1.0f};
constexpr glm::vec4 kActiveSectionColour{0.95f, 0.62f, 0.18f, 1.0f};
constexpr float kPictureTop = 196.0f;  // canvas units below the panel's top
constexpr glm::vec2 kPictureSize{1040.0f, 585.0f};

// Pictures and captions are appended in pairs, so one index serves both lists.
Tutorial::SlideSet ReadSet(const DataTable& t) {
    Tutorial::SlideSet set;
    for (const DataTable& slide : t.Tables("slide")) {
        set.pictures.push_back(slide.String("picture"));
        set.captions.push_back(slide.String("caption"));
    }
    const int n = int(set.pictures.size());
    set.basicsEnd = t.Int("basicsEnd");
    set.powerupsEnd = t.Int("powerupsEnd");
    if (n < 3) t.Fail("slide", "needs a slide for each of the three sections at least");
    // Together these checks keep all three sections non-empty. With the minimum of 3 slides,
    // basicsEnd can only be 0 and powerupsEnd only 1; with 9 slides they may go up to 6 and 7.
    if (set.basicsEnd < 0 || set.basicsEnd >= n - 2)
        t.Fail("basicsEnd", "must leave a slide for each of the other two sections");
    if (set.powerupsEnd <= set.basicsEnd || set.powerupsEnd >= n - 1)
        t.Fail("powerupsEnd", "must come after basicsEnd and leave a slide for the last section");
    return set;
}

}  // namespace

void Tutorial::Configure(const DataTable& data) {
    mobileSlidesOffset = data.Vec2("mobileSlidesOffset");
    const std::vector<std::string> sections = data.Strings("sections");
    if (sections.size() != 3) data.Fail("sections", "expected the names of the three sections");
    for (std::size_t i = 0; i < tutorialSections.size(); ++i)
        tutorialSections[i].label = sections[i % 3];
    title.text = data.String("title");
    computerSlides = ReadSet(data.Table("computer"));
    mobileSlides = ReadSet(data.Table("mobile"));
}

void Tutorial::Awake() {
    LayOut();
}

bool Tutorial::computer() const {
    // Without interface specs the device counts as a computer.
    return !interfaceSpecs || interfaceSpecs->device == InterfaceSpecs::kComputer;
}

void Tutorial::Start() {
    const bool onComputer = computer();
    computerTutorialButtons.SetShown(onComputer);
    mobileTutorialButtons.SetShown(!onComputer);
    // Added to the position LayOut set, so it relies on Start running once, after Awake.
    if (!onComputer) slidesParentObject.rect.position += mobileSlidesOffset;
    const SlideSet& set = onComputer ? computerSlides : mobileSlides;
    BuildSlides(set, onComputer ? "computer" : "mobile");
    // Copied from the same set as the slides, because SectionOf and SectionStart use these values
    // as indices into them.
    basicsEnd = set.basicsEnd;
    powerupsEnd = set.powerupsEnd;
}

void Tutorial::BuildSlides(const SlideSet& set, const std::string& kind) {
    tutorialSlides.clear();
    OffscreenRenders& pictures = OffscreenRenders::Of(engine());
    for (std::size_t i = 0; i < set.pictures.size(); ++i) {
        Slide& s = tutorialSlides.emplace_back();
        // The first computer slide is named tutorial.computer.0. The picture refers to its texture
        // by this name, so LoadFile below must be given the same one.
        s.picture.texture = fmt::format("tutorial.{}.{}", kind, i);
        s.picture.rect = ui::RectLayout::At({0.5f, 0}, {0, kPictureTop}, kPictureSize);
        s.picture.placeholder = {0.1f, 0.11f, 0.14f, 1.0f};
        s.picture.rounding = 12;
        s.caption.text = set.captions[i];
        // The caption starts 16 units under the picture, at 196 + 585 + 16 = 797 below the panel's
        // top.
        s.caption.rect =
            ui::RectLayout::At({0.5f, 0}, {0, kPictureTop + kPictureSize.y + 16}, {1200, 90});
        s.caption.fontSize = 32;
        s.caption.horizontal = ui::Align::Centre;
        s.caption.vertical = ui::Align::Start;
        s.caption.wrap = true;
        pictures.LoadFile(s.picture.texture, DataPath(set.pictures[i]));
    }
}

// ---------------------------------------------------------------- the slideshow

void Tutorial::Update() {
    for (std::size_t i = 0; i < tutorialSlides.size(); ++i)
        tutorialSlides[i].SetShown(int(i) == activeSlide);
    // The phone's buttons occupy the second half of the array, so a slide in section 1 highlights
    // button 1 on a computer and 4 on a phone.
    const int first = computer() ? 0 : 3;
    highlightedSection = first + SectionOf(activeSlide);
    for (std::size_t i = 0; i < tutorialSections.size(); ++i)
        tutorialSections[i].colour =
            int(i) == highlightedSection ? kActiveSectionColour : kSectionColour;
    counter.text = tutorialSlides.empty()
                       ? ""
                       : fmt::format("{} / {}", activeSlide + 1, tutorialSlides.size());
}

int Tutorial::SectionOf(int slide) const {
    // With ends at 2 and 5, slides 0 to 2 give section 0, slides 3 to 5 give 1 and later ones 2. A
    // negative index also gives 2.
    if (slide >= 0 && slide <= basicsEnd) return 0;
    if (slide > basicsEnd && slide <= powerupsEnd) return 1;
    return 2;
}

void Tutorial::CycleScreenshot(int i) {
    const int n = int(tutorialSlides.size());
    // With no slides the wrap below would set the index to -1.
    if (n == 0) return;
    activeSlide += i;
    // Stepping past an end lands on the opposite end, however large the step: of 9 slides, 8 + 1
    // becomes 0 and 0 - 1 becomes 8.
    if (activeSlide > n - 1) activeSlide = 0;
    if (activeSlide < 0) activeSlide = n - 1;
}

int Tutorial::SectionStart(int section) const {
    if (section <= 0) return 0;
    // A section starts just after the previous one ends: with ends at 2 and 5 the starts are 0, 3
    // and 6. Any section above 1 gives the last start.
    return section == 1 ? basicsEnd + 1 : powerupsEnd + 1;
}

std::array<ui::Button*, 3> Tutorial::SectionButtons() {
    const std::size_t first = computer() ? 0 : 3;
    // The pointers lead into this component's own array, so they are valid only as long as it
    // lives.
    return {&tutorialSections[first], &tutorialSections[first + 1], &tutorialSections[first + 2]};
}

// ---------------------------------------------------------------- layout and drawing

void Tutorial::LayOut() {
    using ui::RectLayout;
    panel.rect = RectLayout::At({0.5f, 0.5f}, {0, 0}, {1480, 1000});
    panel.Hide();
    title.rect = RectLayout::At({0.5f, 0}, {0, 24}, {1200, 70});
    title.text = "How to Play";
    title.fontSize = 56;
    title.bold = true;
    title.horizontal = ui::Align::Centre;
    computerTutorialButtons.rect = RectLayout::At({0.5f, 0}, {0, 110}, {1200, 70});
    mobileTutorialButtons.rect = computerTutorialButtons.rect;
    slidesParentObject.rect = RectLayout::At({0.5f, 0}, {0, 0}, {1, 1});
    for (std::size_t i = 0; i < tutorialSections.size(); ++i) {
        ui::Button& b = tutorialSections[i];
        // The columns sit at -380, 0 and 380. Buttons three apart share a place, which works
        // because DrawUI draws only one device kind's row.
        b.rect = RectLayout::At({0.5f, 0}, {-380.0f + 380.0f * float(i % 3), 110}, {350, 66});
        b.fontSize = 30;
        b.colour = kSectionColour;
        const int section = int(i % 3);
        // The start is looked up on each click and not stored here, since the section ends are not
        // set until Start.
        b.onClick = [this, section] { SetScreenshot(SectionStart(section)); };
    }
    // Centres the 90-unit arrows on the picture's height: 196 + 292.5 - 45 = 443.5.
    const float middle = kPictureTop + kPictureSize.y * 0.5f - 45.0f;
    previousButton.rect = RectLayout::At({0.5f, 0}, {-600, middle}, {90, 90});
    previousButton.label = "<b><</b>";
    previousButton.fontSize = 52;
    previousButton.onClick = [this] { CycleScreenshot(-1); };
    nextButton.rect = RectLayout::At({0.5f, 0}, {600, middle}, {90, 90});
    nextButton.label = "<b>></b>";
    nextButton.fontSize = 52;
    nextButton.onClick = [this] { CycleScreenshot(+1); };
    counter.rect = RectLayout::At({0, 1}, {60, -46}, {300, 50});
    counter.fontSize = 30;
    counter.colour = {0.8f, 0.82f, 0.88f, 0.9f};
    backButton.rect = RectLayout::At({0.5f, 1}, {0, -30}, {300, 72});
    backButton.label = "Back";
    backButton.fontSize = 34;
    backButton.onClick = [this] {
        // Tested at the click, because the callback is assigned after this layout or may be left
        // empty.
        if (onBack) onBack();
    };
}

void Tutorial::DrawUI(ui::Painter& p) {
    if (!p.BeginPanel(panel)) return;
    p.Draw(title);
    const ui::Widget& row = computer() ? computerTutorialButtons : mobileTutorialButtons;
    if (row.shown)
        for (ui::Button* b : SectionButtons()) p.Draw(*b);
    const glm::vec2 shift = slidesParentObject.rect.position;
    for (const Slide& s : tutorialSlides) {
        if (!s.shown) continue;
        // The shift goes into copies; adding it to the stored rectangles would move the slide
        // further on every frame.
        ui::Image picture = s.picture;
        ui::Text caption = s.caption;
        picture.rect.position += shift;
        caption.rect.position += shift;
        p.Draw(picture);
        p.Draw(caption);
    }
    p.Draw(previousButton);
    p.Draw(nextButton);
    p.Draw(counter);
    p.Draw(backButton);
    p.EndPanel();
}

}  // namespace quarrow
