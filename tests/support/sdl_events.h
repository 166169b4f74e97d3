// SDL events as a video driver posts them, for the tests that push input
// into SDL's queue: keys, the mouse and the window's own events, each for
// the window with SDL id `window`.
#pragma once

#include <SDL.h>

namespace sdlevent {

// A key going down or up: its scan code, the key it types (by default what
// the scan code types in the current layout) and the modifiers held.
inline SDL_Event Key(Uint32 window, SDL_Scancode scan, bool down, Uint16 mod = 0,
                     SDL_Keycode sym = SDLK_UNKNOWN) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = window;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = scan;
  e.key.keysym.sym = sym != SDLK_UNKNOWN ? sym : SDL_GetKeyFromScancode(scan);
  e.key.keysym.mod = mod;
  return e;
}

// The pointer moved to (x, y) in the window's client area, with the buttons
// of SDL's mask `buttons` held.
inline SDL_Event Motion(Uint32 window, int x, int y, Uint32 buttons = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = buttons;
  return e;
}

// A mouse button (SDL_BUTTON_LEFT, ...) going down or up at (x, y).
inline SDL_Event Button(Uint32 window, Uint8 button, bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = window;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// One of the window's own events: SDL_WINDOWEVENT_CLOSE, _FOCUS_LOST, ...
inline SDL_Event Window(Uint32 window, Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window;
  e.window.event = event;
  return e;
}

// Puts e in SDL's queue; false, with SDL_GetError saying why, when the queue
// refuses it.
inline bool Push(SDL_Event e) { return SDL_PushEvent(&e) == 1; }

}  // namespace sdlevent
