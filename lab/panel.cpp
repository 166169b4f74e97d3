// The panel's buttons: made from the control table, placed in a column, and
// their clicks turned back into the controls.
#include "panel.h"

#include <algorithm>
#include <cstdio>

#include "lumicore/lumicore.h"
#include "settings.h"
#include "textures.h"

namespace lab {

namespace {

// The buttons' control identifiers follow the table from here.
constexpr int kFirstId = 1000;
// The column's corner, the room between buttons and between groups, in
// pixels of the drawing area.
constexpr int kLeft = 8, kTop = 8, kGap = 4, kGroupGap = 8;

HWND g_buttons[kControlCount] = {};
bool g_print = false;

void NoMenu() {}

// The window's frame around the drawing area: where the area's corner lies
// inside the window's rectangle, and the window's rectangle on the screen.
struct Frame {
  POINT inset;
  RECT outer;
};
Frame FrameOfWindow() {
  Frame f{};
  RECT client{};
  GetWindowRect(lumicore::HWindow, &f.outer);
  GetClientRect(lumicore::HWindow, &client);
  const LONG border = ((f.outer.right - f.outer.left) - client.right) / 2;
  f.inset = {border, (f.outer.bottom - f.outer.top) - border - client.bottom};
  return f;
}

}  // namespace

void SetUpPanel() {
  lumicore::ShowMenuBar = true;
  lumicore::CreateMenuBar = NoMenu;
  lumicore::CreateMouseMenu = NoMenu;
  lumicore::GetInputCommand = OnCommand;
}

void PrintPanel(bool on) { g_print = on; }

void MakePanel() {
  const Frame frame = FrameOfWindow();
  // A button places itself 3 pixels across and 19 down from its parent's
  // frame, so it is made that much further in than where it is to stand.
  const int dx = 3 - frame.inset.x, dy = 19 - frame.inset.y;
  const LONG area_left = frame.outer.left + frame.inset.x, area_top = frame.outer.top + frame.inset.y;
  int x = kLeft, y = kTop, last_height = 0, widest = 0;
  std::string missing;
  for (int i = 0; i < kControlCount; ++i) {
    const ControlInfo& c = kControls[i];
    if (i > 0 && kControls[i - 1].group != c.group) y += kGroupGap;
    // A button that would reach below the drawing area starts a new column.
    if (last_height > 0 && y + last_height > lumicore::Height - kTop) {
      x += widest + kGap;
      y = kTop;
    }
    lumicore::BmpType = std::string(kImagePrefix) + c.name;
    g_buttons[i] = CreateWindowExA(0, "IMAGEBUTTON", c.name, WS_CHILD | WS_VISIBLE, x + dx, y + dy, 1, 1,
                                   lumicore::HWindow, HMENU(kFirstId + i), GetModuleHandleA(nullptr), nullptr);
    RECT r{};
    if (!g_buttons[i] || !GetWindowRect(g_buttons[i], &r) || r.bottom == r.top) {
      missing += (missing.empty() ? "" : ", ") + std::string(c.name);
      continue;
    }
    if (g_print)
      std::printf("button %s %c at %ld %ld %ld %ld\n", c.name, c.key, long(r.left - area_left), long(r.top - area_top),
                  long(r.right - r.left), long(r.bottom - r.top));
    last_height = int(r.bottom - r.top);
    widest = std::max(widest, int(r.right - r.left));
    y += last_height + kGap;
  }
  lumicore::BmpType.clear();
  if (!missing.empty())
    std::fprintf(stderr, "umbrafield-lab: the panel has no button %s: no image %sNAMEN.BMP in %s\n", missing.c_str(),
                 kImagePrefix, umbrafield::WorkingDir().c_str());
  if (g_print) std::fflush(stdout);
}

HWND ButtonOf(Control control) { return g_buttons[int(control)]; }

void ShowPanel(bool shown) {
  for (HWND button : g_buttons)
    if (button) ShowWindow(button, shown ? SW_SHOW : SW_HIDE);
  if (lumicore::HStatus) ShowWindow(lumicore::HStatus, shown ? SW_SHOW : SW_HIDE);
}

LRESULT OnCommand(HWND, UINT, WPARAM wParam, LPARAM) {
  const int index = int(LOWORD(wParam)) - kFirstId;
  if (index >= 0 && index < kControlCount) Apply(kControls[index].control);
  return 0;
}

}  // namespace lab
