// The error view: the world in grey with the pixels where the shadow map is
// wrong in the colour of their class, a legend of swatches, and the shares
// of the classes for the status bar. The frame's shadow pass draws the
// comparison alone while the view is on; the view reads it back with the
// camera's depth and classifies every pixel against the traced truth.
#pragma once

#include <string>

#include "area.h"
#include "error_classes.h"
#include "lumicore/lumicore.h"

namespace lab {

// The colours of the wrong classes, 0xRRGGBB, and how much darker their
// pixels on surfaces turned away from the light are drawn.
inline constexpr uint32_t kWronglyDarkColor = 0xE8402A;  // red
inline constexpr uint32_t kWronglyLitColor = 0x2F8CF0;   // blue
inline constexpr uint32_t kBorderColor = 0xF0C020;       // yellow
inline constexpr float kTurnedAwayTint = 0.55f;

// Once a frame while the view is on, after the frame and before the other
// views: reads back the drawing area's comparison and depth, classifies the
// pixels against the casters of `casters` (the procedure the depth pass
// draws), unless nothing that decides the classes has changed since the last
// time (a held light, the same view and settings), then draws the picture
// and the legend over the drawing area. Leaves every GL state as it found it.
void DrawErrorView(lumicore::LumiProcedure casters);

// The legend's box in pixels of the drawing area (0, 0 at its lower left),
// in its lower right corner: a swatch of each wrong class's colour and of
// its turned-away tint, with their words.
Area ErrorLegendBox();

// The classes the view found last, and how many times it has classified a
// frame since the program started.
const ErrorMap& LastErrors();
long Classifications();

// The status bar's words for the errors the view found last: each class's
// share of the covered pixels with its colour's name, or in brief the wrong
// classes' alone.
std::string ErrorStatusText(bool brief);

}  // namespace lab
