// Words in the lab's picture and the widths of the status bar's texts, in
// the status bar's own type (DejaVu Sans through SDL_ttf).
#pragma once

#include <string>

namespace lab {

// The width in pixels of text in the status bar's type.
int StatusTextWidth(const std::string& text);

// Where a text's box is put from the point given.
enum class Anchor { kLowerLeft, kLowerRight, kUpperLeft, kUpperRight, kLowerCentre };

// The size in pixels of a text's box as DrawLabel draws it.
struct LabelSize {
  int width, height;
};
LabelSize MeasureLabel(const std::string& text);

// Draws text in light type on a dark, half-clear box in the drawing area,
// the box's `anchor` at pixel (x, y) of the area (0, 0 at its lower left).
// Leaves every GL state as it found it. Nothing is drawn where the type
// cannot be had (said once on stderr).
void DrawLabel(const std::string& text, int x, int y, Anchor anchor);

// Frees the labels' textures (before the GL context goes).
void ForgetLabels();

}  // namespace lab
