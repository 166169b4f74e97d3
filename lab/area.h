// The drawing area in GL's window coordinates: the picture above the status
// bar's strip, where the views, the marks and the captions go.
#pragma once

namespace lab {

struct Area {
  int x, y, width, height;  // lower-left corner and size, pixels
};

// The drawing area now: lumicore's Width by Height, above the status bar.
Area DrawingArea();

// Sets GL's viewport to the drawing area.
void ViewportToArea();

// The GL window row of the drawing area's row `y` counted from its top, as
// the mouse gives it.
int GlRowOf(int y);

}  // namespace lab
