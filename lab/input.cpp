// The lab's window procedure and the emptying of the queue.
#include "input.h"

#include "lumicore/lumicore.h"
#include "probe.h"
#include "settings.h"

namespace lab {

namespace {

// More than any burst of input brings; a queue that never empties (a
// message that keeps coming back) still lets the frame draw.
constexpr int kMostMessagesAFrame = 4096;

WNDPROC g_library_procedure = nullptr;

// The previous-state bit of a key message: set for the repeats of a held key.
bool IsRepeat(LPARAM lParam) { return (DWORD(lParam) >> 30) & 1; }

void MoveLightByKey(WPARAM key) {
  switch (key) {
    case VK_LEFT: MoveLight(-1, 0); break;
    case VK_RIGHT: MoveLight(1, 0); break;
    case VK_UP: MoveLight(0, 1); break;
    case VK_DOWN: MoveLight(0, -1); break;
    default: break;
  }
}

LRESULT LabProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  React(message, wParam, lParam);
  return CallWindowProcA(g_library_procedure, window, message, wParam, lParam);
}

}  // namespace

void React(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MBUTTONDOWN) {
    RequestProbe(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    return;
  }
  if (message != WM_KEYDOWN) return;
  if (lumicore::SetKey[VK_SHIFT]) {
    MoveLightByKey(wParam);
    return;
  }
  if (IsRepeat(lParam)) return;
  for (const ControlInfo& c : kControls)
    if (WPARAM(c.key) == wParam) Apply(c.control);
}

void TakeInput() {
  const LONG_PTR ours = reinterpret_cast<LONG_PTR>(LabProcedure);
  const LONG_PTR previous = SetWindowLongPtrA(lumicore::HWindow, GWLP_WNDPROC, ours);
  // Taken twice, the library's procedure is still the one behind ours.
  if (previous && previous != ours) g_library_procedure = reinterpret_cast<WNDPROC>(previous);
}

void HandleWaitingMessages() {
  MSG m;
  for (int i = 0; i < kMostMessagesAFrame && PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE); ++i) lumicore::SetGLMsg();
}

}  // namespace lab
