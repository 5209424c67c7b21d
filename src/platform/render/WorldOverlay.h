#pragma once
// Bars and name labels drawn at their objects' points on the screen (WorldBar, WorldLabel),
// under the interface and over the scene. Call between ImGui's NewFrame and Render.
namespace quarrow {

class Engine;
namespace ui {
class Fonts;
class Screen;
}  // namespace ui

void DrawWorldOverlay(Engine& engine, const ui::Screen& screen, const ui::Fonts* fonts);

}  // namespace quarrow
