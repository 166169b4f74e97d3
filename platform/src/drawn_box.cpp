// The message box the layer draws itself, for where SDL's cannot be shown:
// on Wayland SDL asks zenity to show it, and without zenity there is none. A
// window of its own with the text and the buttons in the status bar's font,
// answered with the mouse or the keyboard (Return, Escape, the arrows and Tab).
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "internal.h"

namespace platform {
namespace {

constexpr int kFontPixels = 15;
constexpr int kMargin = 16;
constexpr int kButtonWidth = 88, kButtonHeight = 28, kButtonGap = 8;
constexpr int kMinWidth = 280, kWrapWidth = 520;
constexpr SDL_Color kFace = {0xEC, 0xEC, 0xEC, 0xFF}, kInk = {0x1A, 0x1A, 0x1A, 0xFF};
constexpr SDL_Color kButtonFace = {0xF8, 0xF8, 0xF8, 0xFF}, kRim = {0x8C, 0x8C, 0x8C, 0xFF};
constexpr SDL_Color kFocusRim = {0x2A, 0x5D, 0xB0, 0xFF};

struct Button {
  int answer;
  const char* label;
  SDL_Rect rect;
};

// What the box shows and where, and its state while it waits.
struct Box {
  SDL_Window* window = nullptr;
  TTF_Font* font = nullptr;
  SDL_Surface* text = nullptr;
  Button buttons[2] = {};
  size_t count = 0;          // of buttons
  size_t focus = 0;          // the button Return presses
  int escape_answer = IDOK;  // Escape's, and closing the window's
  int pressed = -1;          // the button the mouse went down on
};

void Fill(SDL_Surface* surface, const SDL_Rect& r, SDL_Color c) {
  SDL_FillRect(surface, &r, SDL_MapRGB(surface->format, c.r, c.g, c.b));
}

void DrawCentred(SDL_Surface* surface, TTF_Font* font, const char* label, const SDL_Rect& r) {
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, label, kInk);
  if (!rendered) return;
  SDL_Rect at{r.x + (r.w - rendered->w) / 2, r.y + (r.h - rendered->h) / 2, rendered->w, rendered->h};
  SDL_BlitSurface(rendered, nullptr, surface, &at);
  SDL_FreeSurface(rendered);
}

void Paint(const Box& box) {
  SDL_Surface* surface = SDL_GetWindowSurface(box.window);
  if (!surface) return;
  Fill(surface, {0, 0, surface->w, surface->h}, kFace);
  SDL_Rect at{kMargin, kMargin, box.text->w, box.text->h};
  SDL_BlitSurface(box.text, nullptr, surface, &at);
  for (size_t i = 0; i < box.count; ++i) {
    const SDL_Rect& r = box.buttons[i].rect;
    const int rim = i == box.focus ? 2 : 1;
    Fill(surface, r, i == box.focus ? kFocusRim : kRim);
    Fill(surface, {r.x + rim, r.y + rim, r.w - 2 * rim, r.h - 2 * rim}, kButtonFace);
    DrawCentred(surface, box.font, box.buttons[i].label, r);
  }
  SDL_UpdateWindowSurface(box.window);
}

int ButtonAt(const Box& box, int x, int y) {
  const SDL_Point p{x, y};
  for (size_t i = 0; i < box.count; ++i)
    if (SDL_PointInRect(&p, &box.buttons[i].rect)) return int(i);
  return -1;
}

// One event for the box: the answer once there is one, else 0.
int Handle(Box& box, const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE: return box.buttons[box.focus].answer;
        case SDLK_ESCAPE: return box.escape_answer;
        case SDLK_LEFT: box.focus = box.focus > 0 ? box.focus - 1 : 0; break;
        case SDLK_RIGHT: box.focus = std::min(box.focus + 1, box.count - 1); break;
        case SDLK_TAB: box.focus = (box.focus + 1) % box.count; break;
        default: return 0;
      }
      Paint(box);
      return 0;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) box.pressed = ButtonAt(box, e.button.x, e.button.y);
      return 0;
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT) return 0;
      const int released = ButtonAt(box, e.button.x, e.button.y);
      const bool clicked = released >= 0 && released == box.pressed;
      box.pressed = -1;
      return clicked ? box.buttons[size_t(released)].answer : 0;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return box.escape_answer;
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) Paint(box);
      return 0;
    default: return 0;
  }
}

// The events of the box's own window; the others wait until it is gone.
bool ForBox(const Box& box, const SDL_Event& e) {
  const Uint32 id = SDL_GetWindowID(box.window);
  switch (e.type) {
    case SDL_KEYDOWN: return e.key.windowID == id || e.key.windowID == 0;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID == id;
    case SDL_WINDOWEVENT: return e.window.windowID == id;
    default: return false;
  }
}

int Ask(Box& box) {
  std::vector<SDL_Event> others;
  int answer = 0;
  Paint(box);
  while (!answer) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 200)) {
      if (ForBox(box, e)) answer = Handle(box, e);
      else if (e.type != SDL_QUIT) others.push_back(e);
    }
    EndIfWaylandGone();
  }
  for (SDL_Event& e : others) SDL_PushEvent(&e);
  return answer;
}

}  // namespace

int DrawnMessageBox(const char* text, const char* caption, bool yes_no) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) || (!TTF_WasInit() && TTF_Init() != 0)) return 0;
  Box box;
  box.font = TTF_OpenFont(STATUS_FONT, kFontPixels);
  box.text = box.font ? TTF_RenderUTF8_Blended_Wrapped(box.font, *text ? text : " ", kInk, kWrapWidth) : nullptr;
  if (yes_no) {
    box.buttons[0] = {IDYES, "Yes", {}};
    box.buttons[1] = {IDNO, "No", {}};
    box.count = 2;
    box.escape_answer = IDNO;
  } else {
    box.buttons[0] = {IDOK, "OK", {}};
    box.count = 1;
  }
  int answer = 0;
  if (box.text) {
    const int count = int(box.count);
    const int row = count * kButtonWidth + (count - 1) * kButtonGap;
    const int width = std::max({kMinWidth, box.text->w + 2 * kMargin, row + 2 * kMargin});
    const int height = 3 * kMargin + box.text->h + kButtonHeight;
    int x = width - kMargin - row;
    for (size_t i = 0; i < box.count; ++i) {
      Button& b = box.buttons[i];
      b.rect = {x, height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight};
      x += kButtonWidth + kButtonGap;
    }
    {
      WaylandGuard guard;
      box.window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_SHOWN);
    }
    if (box.window) {
      SDL_RaiseWindow(box.window);
      answer = Ask(box);
      SDL_DestroyWindow(box.window);
      // SDL follows the close of its last window with a quit event, which
      // would read as the close of a window made later.
      SDL_PumpEvents();
      SDL_FlushEvent(SDL_QUIT);
    }
  }
  SDL_FreeSurface(box.text);
  if (box.font) TTF_CloseFont(box.font);
  return answer;
}

}  // namespace platform
