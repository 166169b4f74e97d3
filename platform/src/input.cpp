// Input translation: SDL's keyboard, mouse and window events become the
// messages Windows would post, with virtual-key codes, client coordinates
// and the window under the pointer or holding the capture; a window that
// loses the focus gets the key-ups of the keys still held in it.
#include <algorithm>

#include "internal.h"

namespace platform {
namespace {

int VirtualKey(const SDL_Keysym& k) {
  SDL_Keycode c = k.sym;
  if (c >= SDLK_a && c <= SDLK_z) return 'A' + (c - SDLK_a);
  switch (k.scancode) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    default: break;
  }
  // The digit row by position, so that every layout gives '1' to '9'.
  if (k.scancode >= SDL_SCANCODE_1 && k.scancode <= SDL_SCANCODE_9) return '1' + (k.scancode - SDL_SCANCODE_1);
  if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z) return 'A' + (k.scancode - SDL_SCANCODE_A);
  if (c >= SDLK_F1 && c <= SDLK_F12) return VK_F1 + (c - SDLK_F1);
  if (c >= SDLK_F13 && c <= SDLK_F24) return VK_F13 + (c - SDLK_F13);
  if (c >= SDLK_KP_1 && c <= SDLK_KP_9) return VK_NUMPAD1 + (c - SDLK_KP_1);
  switch (c) {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_KP_ENTER:
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    default: return 0;
  }
}

bool InRegion(HRGN region, int x, int y) { return !region || PtInRegion(region, x, y); }

// The deepest visible child under a point given in hwnd's client coordinates;
// the point comes back in that child's coordinates.
HWND ChildAt(HWND hwnd, int* x, int* y) {
  Window* w = Windows().Get(hwnd);
  if (!w) return 0;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    Window* c = Windows().Get(*it);
    if (!c || !c->visible) continue;
    int cx = *x - c->x, cy = *y - c->y;
    if (cx < 0 || cy < 0 || cx >= c->width || cy >= c->height || !InRegion(c->region, cx, cy)) continue;
    *x = cx;
    *y = cy;
    return ChildAt(*it, x, y);
  }
  return hwnd;
}

WPARAM MouseKeys(Uint32 buttons) {
  WPARAM keys = 0;
  if (buttons & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) keys |= MK_MBUTTON;
  SDL_Keymod mod = SDL_GetModState();
  if (mod & KMOD_SHIFT) keys |= MK_SHIFT;
  if (mod & KMOD_CTRL) keys |= MK_CONTROL;
  return keys;
}

// A mouse message goes to the window holding the capture, else to the
// deepest child under the pointer, in that window's client coordinates.
void Mouse(Uint32 window_id, UINT message, int x, int y, Uint32 buttons, PointerState& pointer,
           std::vector<MSG>& out) {
  HWND top = WindowOfSdl(window_id);
  if (!top) return;
  POINT origin = ClientOriginOnScreen(top);
  pointer.cursor = POINT{origin.x + x, origin.y + y};
  HWND target;
  HWND capture = pointer.capture;
  if (capture && Windows().Get(capture) && TopLevelOf(capture) == top) {
    POINT o = ClientOriginOnScreen(capture);
    x += origin.x - o.x;
    y += origin.y - o.y;
    target = capture;
  } else {
    target = ChildAt(top, &x, &y);
  }
  out.push_back(Message(target, message, MouseKeys(buttons), MAKELPARAM(x, y)));
}

// lParam of a key message: repeat count 1, the scan code, the context (Alt)
// bit, the previous-state bit and the transition bit.
LPARAM KeyData(DWORD scan, bool alt, bool repeat, bool down) {
  DWORD l = 1u | ((scan & 0xFF) << 16);
  if (alt) l |= 1u << 29;
  if (repeat) l |= 1u << 30;
  if (!down) l |= 3u << 30;
  return LPARAM(l);
}

void Key(const SDL_KeyboardEvent& e, PointerState& pointer, std::vector<MSG>& out) {
  HWND hwnd = WindowOfSdl(e.windowID);
  if (!hwnd) hwnd = pointer.foreground;
  if (!Windows().Get(hwnd)) return;
  int vk = VirtualKey(e.keysym);
  if (vk == 0) return;
  bool down = e.type == SDL_KEYDOWN;
  bool alt = (e.keysym.mod & KMOD_ALT) != 0;
  bool sys = alt || vk == VK_MENU || vk == VK_F10;
  UINT message = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  const DWORD scan = DWORD(e.keysym.scancode);
  out.push_back(Message(hwnd, message, WPARAM(vk), KeyData(scan, alt, e.repeat != 0, down)));
  auto& held = pointer.held;
  auto it = std::find_if(held.begin(), held.end(),
                         [&](const HeldKey& k) { return k.hwnd == hwnd && k.vk == WPARAM(vk); });
  if (down && it == held.end()) held.push_back(HeldKey{hwnd, WPARAM(vk), scan, sys});
  if (!down && it != held.end()) held.erase(it);
}

// The keys still held in a window that loses the focus go up there: their
// real release will reach whichever window has the focus then.
void ReleaseHeldKeys(HWND hwnd, PointerState& pointer, std::vector<MSG>& out) {
  auto& held = pointer.held;
  for (auto it = held.begin(); it != held.end();) {
    if (it->hwnd != hwnd) {
      ++it;
      continue;
    }
    out.push_back(Message(hwnd, it->sys ? WM_SYSKEYUP : WM_KEYUP, it->vk, KeyData(it->scan, false, false, false)));
    it = held.erase(it);
  }
}

void WindowEvent(const SDL_WindowEvent& e, PointerState& pointer, std::vector<MSG>& out) {
  HWND hwnd = WindowOfSdl(e.windowID);
  if (!hwnd) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: out.push_back(Message(hwnd, WM_CLOSE, 0, 0)); break;
    case SDL_WINDOWEVENT_EXPOSED: InvalidateRect(hwnd, nullptr, FALSE); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      pointer.foreground = hwnd;
      pointer.focus_seen = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (pointer.foreground == hwnd) pointer.foreground = 0;
      ReleaseHeldKeys(hwnd, pointer, out);
      break;
    default: break;
  }
}

}  // namespace

MSG Message(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = w;
  m.lParam = l;
  return m;
}

void TranslateEvent(const SDL_Event& e, PointerState& pointer, std::vector<MSG>& out) {
  switch (e.type) {
    case SDL_QUIT:
      Windows().ForEach([&out](HWND hwnd, Window& w) {
        if (!w.parent) out.push_back(Message(hwnd, WM_CLOSE, 0, 0));
      });
      break;
    case SDL_WINDOWEVENT: WindowEvent(e.window, pointer, out); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: Key(e.key, pointer, out); break;
    case SDL_MOUSEMOTION:
      Mouse(e.motion.windowID, WM_MOUSEMOVE, e.motion.x, e.motion.y, e.motion.state, pointer, out);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      UINT message;
      if (e.button.button == SDL_BUTTON_LEFT) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      else if (e.button.button == SDL_BUTTON_RIGHT) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      else if (e.button.button == SDL_BUTTON_MIDDLE) message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      else break;
      Mouse(e.button.windowID, message, e.button.x, e.button.y, SDL_GetMouseState(nullptr, nullptr), pointer, out);
      break;
    }
    case SDL_MOUSEWHEEL: {
      HWND hwnd = WindowOfSdl(e.wheel.windowID);
      if (!hwnd) break;
      // The high word is the wheel's turn, in WHEEL_DELTA steps a notch.
      const int delta = e.wheel.y * WHEEL_DELTA;
      const DWORD keys = DWORD(MouseKeys(SDL_GetMouseState(nullptr, nullptr)));
      out.push_back(Message(hwnd, WM_MOUSEWHEEL, WPARAM((DWORD(WORD(int16_t(delta))) << 16) | keys),
                            MAKELPARAM(pointer.cursor.x, pointer.cursor.y)));
      break;
    }
    default: break;
  }
}

}  // namespace platform
