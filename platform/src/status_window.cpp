// The status window: a child strip along the bottom of its parent, with the
// parts SB_SETPARTS divides it into; their texts are status_text.cpp's.
#include "internal.h"

namespace platform {
namespace {

constexpr const char* kStatusClass = "msctls_statusbar32";
// The most parts a status window takes.
constexpr WPARAM kMaxParts = 256;

LRESULT StatusProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (StatusTextMessage(hwnd, msg, wParam, lParam, &result)) return result;
  if (msg == SB_SETPARTS) {
    Window* w = Windows().Get(hwnd);
    const int* edges = reinterpret_cast<const int*>(lParam);
    if (!w || wParam < 0 || wParam > kMaxParts) return Fail(ERROR_INVALID_PARAMETER);
    w->status_parts.assign(edges ? edges : nullptr, edges ? edges + wParam : nullptr);
    return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace
}  // namespace platform

using namespace platform;

HWND CreateStatusWindowA(LONG style, LPCSTR lpszText, HWND hwndParent, UINT wID) {
  Window* parent = Windows().Get(hwndParent);
  if (!parent) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  // Registered once, as the common controls are when they load, so that no
  // probe for the class leaves a failure behind.
  static const ATOM registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = StatusProc;
    wc.lpszClassName = kStatusClass;
    return RegisterClassA(&wc);
  }();
  (void)registered;
  return CreateWindowExA(0, kStatusClass, lpszText, DWORD(style), 0, parent->height - PLATFORM_STATUS_BAR_HEIGHT,
                         parent->width, PLATFORM_STATUS_BAR_HEIGHT, hwndParent, HMENU(wID), 0, nullptr);
}
