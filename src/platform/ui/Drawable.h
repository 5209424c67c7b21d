#pragma once
// A component that draws a screen. The window calls DrawUI of every active Drawable once per
// rendered frame, lowest uiOrder first (later ones draw on top); headless nothing calls it.
//
//   class Hud : public Component, public ui::Drawable {
//       void DrawUI(ui::Painter& p) override { p.Draw(money); p.Draw(buyButton); }
//   };
namespace quarrow::ui {

class Painter;

class Drawable {
public:
    virtual ~Drawable() = default;
    virtual void DrawUI(Painter& painter) = 0;
    virtual int uiOrder() const { return 0; }
    // True while it paints every pixel of the window opaque (a loading screen): the world
    // behind is then not drawn at all.
    virtual bool coversScene() const { return false; }
};

}  // namespace quarrow::ui
