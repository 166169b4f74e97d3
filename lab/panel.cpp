// The panel's buttons: made from the control table, laid out in columns,
// showing what is on, and their clicks turned back into the controls.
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
// The panel's corner, the room between buttons and between groups, in
// pixels of the drawing area.
constexpr int kLeft = 8, kTop = 8, kGap = 4, kGroupGap = 8;

HWND g_buttons[kControlCount] = {};
// Whether each button shows its pressed face in place of its normal one.
bool g_shows_on[kControlCount] = {};
int g_right = 0;
bool g_print = false;

void NoMenu() {}

// Makes a control's button, sized by its normal image; 0 where it could not
// be made or has no image to size it. It is put in its place afterwards:
// where it first stands depends on its parent's frame.
HWND MakeButton(int i) {
  const ControlInfo& c = kControls[i];
  lumicore::BmpType = std::string(kImagePrefix) + c.name;
  SetLastError(ERROR_SUCCESS);
  HWND button = CreateWindowExA(0, "IMAGEBUTTON", c.name, WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, lumicore::HWindow,
                                HMENU(kFirstId + i), GetModuleHandleA(nullptr), nullptr);
  RECT r{};
  if (button && (!GetWindowRect(button, &r) || r.bottom == r.top)) {
    DestroyWindow(button);
    button = 0;
  }
  return button;
}

// The normal and pressed images trade places.
void TradeFaces(HWND button) {
  const HANDLE normal = GetPropA(button, lumicore::IMAGEBUTTON_NORMAL_PROP);
  SetPropA(button, lumicore::IMAGEBUTTON_NORMAL_PROP, GetPropA(button, lumicore::IMAGEBUTTON_PRESSED_PROP));
  SetPropA(button, lumicore::IMAGEBUTTON_PRESSED_PROP, normal);
  // Painted now, for the picture this frame swaps.
  InvalidateRect(button, nullptr, FALSE);
  UpdateWindow(button);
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
  const int bottom = lumicore::Height - kTop;
  int x = kLeft, y = kTop, column_width = 0;
  std::string missing, reason;
  for (int i = 0; i < kControlCount; ++i) {
    const ControlInfo& c = kControls[i];
    g_buttons[i] = MakeButton(i);
    if (!g_buttons[i]) {
      if (missing.empty() && GetLastError() != ERROR_SUCCESS) reason = std::string(": ") + PlatformLastErrorText();
      missing += (missing.empty() ? "" : ", ") + std::string(c.name);
      continue;
    }
    RECT r{};
    GetWindowRect(g_buttons[i], &r);
    const int w = int(r.right - r.left), h = int(r.bottom - r.top);
    if (i > 0 && kControls[i - 1].group != c.group) y += kGroupGap;
    if (y + h > bottom && y > kTop) {
      x += column_width + kGap;
      y = kTop;
      column_width = 0;
    }
    MoveWindow(g_buttons[i], x, y, w, h, TRUE);
    if (g_print) std::printf("button %s %c at %d %d %d %d\n", c.name, c.key, x, y, w, h);
    column_width = std::max(column_width, w);
    g_right = x + column_width;
    y += h + kGap;
  }
  lumicore::BmpType.clear();
  if (!missing.empty())
    std::fprintf(stderr, "umbrafield-lab: the panel has no button %s: no image %sNAMEN.BMP in %s%s\n", missing.c_str(),
                 kImagePrefix, umbrafield::WorkingDir().c_str(), reason.c_str());
  if (g_print) std::fflush(stdout);
}

int PanelRight() { return g_right; }

void ShowWhatIsOn() {
  for (int i = 0; i < kControlCount; ++i) {
    const bool on = IsOn(kControls[i].control);
    if (!g_buttons[i] || on == g_shows_on[i]) continue;
    TradeFaces(g_buttons[i]);
    g_shows_on[i] = on;
  }
}

int HoveredControl() {
  for (int i = 0; i < kControlCount; ++i) {
    if (!g_buttons[i]) continue;
    const HANDLE state = GetPropA(g_buttons[i], lumicore::IMAGEBUTTON_STATE_PROP);
    if (state == lumicore::IMAGEBUTTON_HOVER || state == lumicore::IMAGEBUTTON_PRESSED) return i;
  }
  return -1;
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
