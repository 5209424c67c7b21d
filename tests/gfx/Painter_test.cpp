// The interface kit drawn by a real ImGui context without a window: clicks are simulated through
// ImGui's own input, so these tests check what a player's click does.
#include "platform/ui/Painter.h"

#include <gtest/gtest.h>

#include "platform/ui/Screen.h"

namespace quarrow::ui {
namespace {

// Runs each test in its own ImGui context with a fixed 1920 by 1080 display. Frame wraps one whole
// ImGui frame around a Painter, and ClickAt strings three of them together into a click.
class PainterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Without a file name ImGui neither loads nor saves window settings, so no run depends on
        // an earlier one.
        io.IniFilename = nullptr;
        io.DisplaySize = {1920, 1080};
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels;
        int w, h;
        // Asking for the texture data builds the font atlas, which a renderer would normally
        // cause. The pixels themselves are not used.
        io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
        // Matches the display size, so the layouts' coordinates and the mouse positions agree.
        screen.SetSize({1920, 1080});
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // One frame with the mouse at pos, the left button held or not.
    template <typename F>
    void Frame(glm::vec2 pos, bool down, F&& draw) {
        ImGuiIO& io = ImGui::GetIO();
        // The mouse is set before NewFrame because that call turns it into hover, press and
        // release for the frame.
        io.MousePos = {pos.x, pos.y};
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        Painter p(screen, nullptr, nullptr);
        p.Begin();
        draw(p);
        p.End();
        ImGui::Render();
    }
    template <typename F>
    void ClickAt(glm::vec2 pos, F&& draw) {
        // ImGui finds the hovered window from the windows of the previous frame, so the mouse
        // first rests there with the button up. The press and the release then need a frame each
        // to be seen as changes.
        Frame(pos, false, draw);
        Frame(pos, true, draw);
        Frame(pos, false, draw);
    }

    Screen screen;
};

TEST_F(PainterFixture, AClickOnAButtonRunsItsActionOnce) {
    Button b;
    // Centred on the screen, the button spans x 810 to 1110 and y 490 to 590, so (960, 540) hits
    // it and (100, 100) does not.
    b.rect = RectLayout::At({0.5f, 0.5f}, {0, 0}, {300, 100});
    int clicks = 0;
    b.onClick = [&] { ++clicks; };
    auto draw = [&](Painter& p) { p.Draw(b); };
    ClickAt({960, 540}, draw);
    EXPECT_EQ(clicks, 1);
    ClickAt({100, 100}, draw);  // beside it
    EXPECT_EQ(clicks, 1);
    b.interactable = false;
    ClickAt({960, 540}, draw);
    EXPECT_EQ(clicks, 1);
    b.interactable = true;
    b.Hide();
    ClickAt({960, 540}, draw);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PainterFixture, TheMouseOverEmptyScreenStaysWithTheGame) {
    Button b;
    b.rect = RectLayout::At({0, 0}, {0, 0}, {200, 80});
    Text t;
    t.text = "Round <b>3</b>";
    t.rect = RectLayout::Fill();
    Panel panel;
    panel.rect = RectLayout::At({1, 1}, {0, 0}, {400, 400});
    auto draw = [&](Painter& p) {
        p.Draw(t);
        p.Draw(b);
        if (p.BeginPanel(panel)) p.EndPanel();
    };
    // Each position gets two frames: the first makes the windows known, and the second decides
    // from them whether ImGui wants the mouse.
    Frame({960, 540}, false, draw);
    Frame({960, 540}, false, draw);
    EXPECT_FALSE(ImGui::GetIO().WantCaptureMouse)
        << "text over the whole screen must not eat clicks";
    Frame({50, 40}, false, draw);
    Frame({50, 40}, false, draw);
    EXPECT_TRUE(ImGui::GetIO().WantCaptureMouse);
    // The panel sits in the bottom right corner, from (1520, 680) to (1920, 1080), and holds no
    // widget, so its own area must claim the mouse.
    Frame({1800, 1000}, false, draw);
    Frame({1800, 1000}, false, draw);
    EXPECT_TRUE(ImGui::GetIO().WantCaptureMouse) << "panels hold the mouse";
}

TEST_F(PainterFixture, DraggingASliderSetsItsValue) {
    Slider s;
    s.rect = RectLayout::At({0, 0}, {0, 0}, {1000, 100});
    s.maxValue = 10;
    std::vector<float> seen;
    s.onValueChanged = [&](float v) { seen.push_back(v); };
    auto draw = [&](Painter& p) { p.Draw(s); };
    Frame({500, 50}, false, draw);
    // The press lands halfway along the 1000-wide slider and gives 5 of 10 at once, before any
    // dragging.
    Frame({500, 50}, true, draw);
    // The mouse is now off the slider, yet the held button keeps it active and the value stops at
    // the maximum.
    Frame({2000, 50}, true, draw);  // dragged far past the end
    Frame({2000, 50}, false, draw);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_NEAR(seen.front(), 5.0f, 0.01f);
    EXPECT_FLOAT_EQ(s.value, 10.0f);
}

TEST_F(PainterFixture, AVerticalGradientColoursTopAndBottomDifferently) {
    Text t;
    t.text = "GAME OVER";
    // A shadow would add vertices of its own colour below the text, and the search for the lowest
    // vertex could pick one of those.
    t.shadow = false;
    t.fontSize = 120;
    t.rect = RectLayout::At({0.5f, 0.5f}, {0, 0}, {1200, 200});
    t.gradient = VerticalGradient{{1, 0, 0, 1}, {0, 0, 1, 1}};
    ImU32 topColour = 0, bottomColour = 0;
    Frame({0, 0}, false, [&](Painter& p) {
        ImDrawList* dl = ImGui::GetWindowDrawList();
        // Vertices already in the list belong to earlier drawing; starting from this count looks
        // at the text alone.
        const int first = dl->VtxBuffer.Size;
        p.Draw(t);
        float minY = 1e9f, maxY = -1e9f;
        for (int i = first; i < dl->VtxBuffer.Size; ++i) {
            const ImDrawVert& v = dl->VtxBuffer[i];
            if (v.pos.y < minY) minY = v.pos.y, topColour = v.col;
            if (v.pos.y > maxY) maxY = v.pos.y, bottomColour = v.col;
        }
    });
    const ImVec4 top = ImGui::ColorConvertU32ToFloat4(topColour);
    const ImVec4 bottom = ImGui::ColorConvertU32ToFloat4(bottomColour);
    EXPECT_GT(top.x, top.z) << "red at the top";
    EXPECT_GT(bottom.z, bottom.x) << "blue at the bottom";
}

TEST_F(PainterFixture, ButtonsMadeLaterStillDrawOverAFullScreenBackdrop) {
    Image backdrop;
    backdrop.rect = RectLayout::Fill();
    backdrop.placeholder = {0, 0, 0, 1};
    Button first, later;
    first.rect = RectLayout::At({0.3f, 0.5f}, {0, 0}, {300, 100});
    later.rect = RectLayout::At({0.7f, 0.5f}, {0, 0}, {300, 100});
    bool showLater = false;
    auto draw = [&](Painter& p) {
        p.Draw(backdrop);
        p.Draw(first);
        if (showLater) p.Draw(later);
    };
    Frame({0, 0}, false, draw);
    showLater = true;  // a screen that appears after the canvas already exists
    Frame({0, 0}, false, draw);
    // The canvas (the backdrop's draw list) is drawn first, under every button's window.
    const ImDrawData* d = ImGui::GetDrawData();
    // One list for the canvas and one for each of the two buttons' windows.
    ASSERT_GE(d->CmdListsCount, 3);
    const ImDrawList* canvas = d->CmdLists[0];
    ASSERT_GT(canvas->VtxBuffer.Size, 0);
    // A plain filled rectangle takes four vertices; more would mean that a button was drawn into
    // the canvas.
    EXPECT_EQ(canvas->VtxBuffer.Size, 4);  // only the backdrop's rectangle
}

TEST_F(PainterFixture, ListRowsAreDrawnInsideTheirOwnRectangles) {
    struct Row {
        Button join;
    };
    List<Row> list;
    list.rect = RectLayout::At({0, 0}, {0, 0}, {600, 400});
    list.rowHeight = 80;
    list.spacing = 20;
    int joined = -1;
    for (int i = 0; i < 3; ++i) {
        Row& r = list.Add();
        r.join.rect = RectLayout::Fill();
        // The index is captured by value because the loop variable is gone by the time a click
        // runs the action.
        r.join.onClick = [&joined, i] { joined = i; };
    }
    auto draw = [&](Painter& p) {
        // The row's button fills its parent, so it lands in the right place only if the painter
        // passed in works within that row's rectangle.
        p.DrawList(list, [](Row& r, std::size_t, Painter& q) { q.Draw(r.join); });
    };
    // Rows start every 80 + 20 = 100 units, so y 140 is the middle of the second one.
    ClickAt({300, 140}, draw);  // the second row spans y 100..180
    EXPECT_EQ(joined, 1);
}

}  // namespace
}  // namespace quarrow::ui
