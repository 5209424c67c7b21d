#pragma once
// The tutorial: a slideshow of pictures of the game with captions, in three sections (the
// basics, the power-ups, the rest: stores, items and playing together), one set of slides for
// the keyboard and one for touch. Arrow buttons (and left and right) step through the slides,
// wrapping at both ends; a button per section jumps to its first slide. The pictures are PNG
// files under data/ (scripts/render-tutorial-slides renders them from the game's own scenes).
#include <glm/glm.hpp>

#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class DataTable;
class InterfaceSpecs;

class Tutorial : public Component, public ui::Drawable {
public:
    // One slide: its picture and caption.
    struct Slide : ui::Widget {
        ui::Image picture;
        ui::Text caption;
    };
    // One device kind's slides as the data gives them.
    struct SlideSet {
        int basicsEnd = 0;                  // index of the last slide of the first section
        int powerupsEnd = 0;                // ... of the second
        std::vector<std::string> pictures;  // files under data/
        std::vector<std::string> captions;
    };

    // --- scene data
    InterfaceSpecs* interfaceSpecs = nullptr;
    int basicsEnd = 0;  // set at start from the device kind's slides
    int powerupsEnd = 0;
    glm::vec2 mobileSlidesOffset{0.0f};  // canvas units
    SlideSet computerSlides, mobileSlides;
    // The widgets (laid out on creation).
    ui::Panel panel;  // shown while the tutorial is open
    ui::Text title, counter;
    ui::Widget computerTutorialButtons, mobileTutorialButtons;  // the section buttons' rows
    ui::Widget slidesParentObject;                              // where the slides sit
    // 0..2: the three sections on a computer, 3..5 the same on a phone.
    std::array<ui::Button, 6> tutorialSections;
    ui::Button previousButton, nextButton, backButton;
    std::vector<Slide> tutorialSlides;

    // --- running state (reset with the menu scene)
    int activeSlide = 0;
    int highlightedSection = -1;   // index into tutorialSections
    std::function<void()> onBack;  // set by the title screen: closes the tutorial

    // data/tutorial.toml: the section names, the offset, both slide sets.
    void Configure(const DataTable& data);

    void Awake() override;
    void Start() override;   // Tutorial start
    void Update() override;  // Tutorial frame
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 30; }

    void CycleScreenshot(int i);
    void SetScreenshot(int i) { activeSlide = i; }

    bool computer() const;
    // The first slide of section 0, 1 or 2, and the section of a slide.
    int SectionStart(int section) const;
    int SectionOf(int slide) const;
    // The section buttons of this device kind, in order.
    std::array<ui::Button*, 3> SectionButtons();

private:
    void LayOut();
    void BuildSlides(const SlideSet& set, const std::string& kind);
};

}  // namespace quarrow
