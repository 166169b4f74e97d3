// The message queue of the program's one thread: posted and sent messages,
// default processing, and the input state the queue keeps beside them (the
// mouse capture, the cursor position, the foreground window). SDL events
// become posted messages each time the queue is looked at.
#include "internal.h"

namespace platform {
namespace {

struct Queue {
  std::deque<MSG> posted;
  bool quit = false;
  int quit_code = 0;
  PointerState pointer;
};

Queue& Q() {
  static Queue q;
  return q;
}

void Post(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  MSG m = Message(hwnd, message, w, l);
  m.time = SDL_GetTicks();
  m.pt = Q().pointer.cursor;
  auto& posted = Q().posted;
  // Mouse moves coalesce as they do on Windows: only the latest position waits.
  if (message == WM_MOUSEMOVE && !posted.empty()) {
    MSG& last = posted.back();
    if (last.message == WM_MOUSEMOVE && last.hwnd == hwnd && last.wParam == w) {
      last = m;
      return;
    }
  }
  posted.push_back(m);
}

void PumpSdl() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event e;
  std::vector<MSG> messages;
  while (SDL_PollEvent(&e)) {
    messages.clear();
    TranslateEvent(e, Q().pointer, messages);
    for (const MSG& m : messages) Post(m.hwnd, m.message, m.wParam, m.lParam);
  }
  // SDL reports a lost compositor as a quit event, which would read as the
  // window closed: the run ends here first, as it does for a lost X display.
  EndIfWaylandGone();
  // A window destroyed by another program can neither be drawn nor closed:
  // the run ends here, where no Xlib call is under way.
  Windows().ForEach([](HWND, Window& w) {
    if (w.sdl && X11WindowDestroyed(w.sdl)) EndRun("the window was destroyed by another program");
  });
}

bool Matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  if (hwnd && m.hwnd != hwnd) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

// Finds the next message without waiting: posted and input messages first,
// then WM_QUIT, then WM_PAINT for a window with an update region.
bool Next(MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
  PumpSdl();
  auto& posted = Q().posted;
  for (auto it = posted.begin(); it != posted.end(); ++it) {
    if (!Matches(*it, hwnd, lo, hi)) continue;
    *out = *it;
    if (remove) posted.erase(it);
    return true;
  }
  MSG m{};
  m.time = SDL_GetTicks();
  m.pt = Q().pointer.cursor;
  if (Q().quit && !hwnd && (lo == 0 && hi == 0 ? true : (WM_QUIT >= lo && WM_QUIT <= hi))) {
    m.message = WM_QUIT;
    m.wParam = Q().quit_code;
    if (remove) Q().quit = false;
    *out = m;
    return true;
  }
  bool found = false;
  Windows().ForEach([&](HWND h, Window& w) {
    if (found || !w.visible || !w.invalid) return;
    m.hwnd = h;
    m.message = WM_PAINT;
    found = Matches(m, hwnd, lo, hi);
  });
  if (found) *out = m;
  return found;
}

}  // namespace
}  // namespace platform

using namespace platform;

BOOL PeekMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (!lpMsg) return Fail(ERROR_INVALID_PARAMETER);
  return Next(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (!lpMsg) {
    Fail(ERROR_INVALID_PARAMETER);
    return -1;
  }
  while (!Next(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {  // nothing could ever arrive
      Fail(ERROR_REQUIRES_INTERACTIVE_WINDOWSTATION);
      return -1;
    }
    SDL_WaitEventTimeout(nullptr, 10);
  }
  return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* lpMsg) {
  if (!lpMsg) return Fail(ERROR_INVALID_PARAMETER);
  if (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN) return FALSE;
  int vk = lpMsg->wParam;
  int ch = 0;
  if ((vk >= '0' && vk <= '9') || vk == VK_SPACE || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK ||
      vk == VK_TAB) {
    ch = vk;
  } else if (vk >= 'A' && vk <= 'Z') {
    ch = (SDL_GetModState() & (KMOD_SHIFT | KMOD_CAPS)) ? vk : vk + ('a' - 'A');
  }
  if (ch) Post(lpMsg->hwnd, lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, lpMsg->lParam);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* lpMsg) {
  if (!lpMsg) return Fail(ERROR_INVALID_PARAMETER);
  // A message for the thread (no window) goes to no procedure.
  if (!lpMsg->hwnd) return 0;
  Window* w = Windows().Get(lpMsg->hwnd);
  if (!w || !w->proc) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  return w->proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Windows().Get(hWnd);
  if (!w || !w->proc) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  return w->proc(hWnd, Msg, wParam, lParam);
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd && !Windows().Get(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  Post(hWnd, Msg, wParam, lParam);
  return TRUE;
}

void PostQuitMessage(int nExitCode) {
  Q().quit = true;
  Q().quit_code = nExitCode;
}

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Windows().Get(hWnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  switch (Msg) {
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_RBUTTONUP: {
      POINT o = ClientOriginOnScreen(hWnd);
      SendMessageA(hWnd, WM_CONTEXTMENU, WPARAM(hWnd),
                   MAKELPARAM(o.x + GET_X_LPARAM(lParam), o.y + GET_Y_LPARAM(lParam)));
      return 0;
    }
    case WM_CONTEXTMENU:
      if (w->parent) return SendMessageA(w->parent, Msg, wParam, lParam);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4: the context bit (29) of lParam says Alt was held.
      if (wParam == VK_F4 && (DWORD(lParam) & (1u << 29))) SendMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are the system's own.
      if ((DWORD(wParam) & 0xFFF0) == SC_CLOSE) SendMessageA(hWnd, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

HWND SetCapture(HWND hWnd) {
  if (!Windows().Get(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  HWND previous = Q().pointer.capture;
  Q().pointer.capture = hWnd;
  if (previous && previous != hWnd) SendMessageA(previous, WM_CAPTURECHANGED, 0, LPARAM(hWnd));
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(SDL_TRUE);
  return previous;
}

BOOL ReleaseCapture(void) {
  HWND previous = Q().pointer.capture;
  Q().pointer.capture = 0;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(SDL_FALSE);
  if (previous) SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture(void) {
  if (!Windows().Get(Q().pointer.capture)) Q().pointer.capture = 0;
  return Q().pointer.capture;
}

BOOL GetCursorPos(POINT* lpPoint) {
  if (!lpPoint) return Fail(ERROR_INVALID_PARAMETER);
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    int x = 0, y = 0;
    SDL_Window* focus = SDL_GetMouseFocus();
    SDL_GetMouseState(&x, &y);
    if (focus) {
      HWND hwnd = HWND(reinterpret_cast<uintptr_t>(SDL_GetWindowData(focus, "hwnd")));
      POINT o = ClientOriginOnScreen(hwnd);
      Q().pointer.cursor = POINT{o.x + x, o.y + y};
    }
  }
  *lpPoint = Q().pointer.cursor;
  return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
  Q().pointer.cursor = POINT{X, Y};
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return TRUE;
  if (SDL_WarpMouseGlobal(X, Y) != 0) {
    HWND top = Q().pointer.foreground;
    Window* w = Windows().Get(top);
    if (w && w->sdl) {
      POINT o = ClientOriginOnScreen(top);
      SDL_WarpMouseInWindow(w->sdl, X - o.x, Y - o.y);
    }
  }
  return TRUE;
}

HWND GetForegroundWindow(void) {
  HWND hwnd = Q().pointer.foreground;
  if (!Windows().Get(hwnd) && Q().pointer.focus_seen) return 0;
  if (!Windows().Get(hwnd)) {
    // With no focus events (offscreen), the first top-level window leads.
    hwnd = 0;
    Windows().ForEach([&](HWND h, Window& w) {
      if (!hwnd && !w.parent && w.visible) hwnd = h;
    });
  }
  return hwnd;
}
