// The drawing area's place in the window.
#include "area.h"

#include "lumicore/lumicore.h"

namespace lab {

// The status strip's client height becomes the area's lower edge, because GL counts rows upward;
// without a status bar it is 0.
Area DrawingArea() {
  RECT strip{};
  const int bottom = lumicore::HStatus && GetClientRect(lumicore::HStatus, &strip) ? int(strip.bottom) : 0;
  return {0, bottom, lumicore::Width, lumicore::Height};
}

void ViewportToArea() {
  const Area a = DrawingArea();
  glViewport(a.x, a.y, a.width, a.height);
}

// Flips the row: a 400-row area over a 30-pixel strip maps mouse row 0 to 30 + 400 - 1 - 0 = 429.
int GlRowOf(int y) {
  const Area a = DrawingArea();
  return a.y + a.height - 1 - y;
}

}  // namespace lab
