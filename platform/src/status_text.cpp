// The status window's texts: kept by part, read back with SB_GETTEXTA, and
// drawn into the window's pixels with SDL_ttf in DejaVu Sans, each part in a
// sunken box, clipped to it.
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "internal.h"

namespace platform {
namespace {

// The strip's colours as 0xAARRGGBB.
constexpr uint32_t kFace = 0xFFE4E4E4, kRule = 0xFF8C8C8C, kShade = 0xFFA8A8A8, kLight = 0xFFFFFFFF;
constexpr SDL_Color kInk = {0x1A, 0x1A, 0x1A, 0xFF};
// Room between a part's edge and its text.
constexpr int kTextInset = 5;

// Opened at the first paint and kept for the whole run; null, after one line
// on stderr, when the font cannot be had (the parts are then drawn empty).
TTF_Font* Font() {
  static TTF_Font* font = [] {
    TTF_Font* f = nullptr;
    if (TTF_WasInit() || TTF_Init() == 0) f = TTF_OpenFont(STATUS_FONT, PLATFORM_STATUS_FONT_PIXELS);
    if (!f) std::fprintf(stderr, "status bar: no text, the font %s cannot be opened: %s\n", STATUS_FONT, TTF_GetError());
    return f;
  }();
  return font;
}

std::string TextOf(const Window& w, size_t part) {
  if (part < w.status_texts.size()) return w.status_texts[part];
  // The text the window was created with is its first part's.
  return part == 0 ? w.title : std::string();
}

struct Box {
  int left, top, right, bottom;  // right and bottom exclusive
};

void Fill(Window& w, const Box& b, uint32_t color) {
  for (int y = std::max(0, b.top); y < std::min(w.height, b.bottom); ++y)
    for (int x = std::max(0, b.left); x < std::min(w.width, b.right); ++x) w.backing[size_t(y) * w.width + x] = color;
}

uint32_t Mix(uint32_t under, SDL_Color ink, unsigned coverage) {
  auto channel = [&](int shift, unsigned value) {
    const unsigned below = (under >> shift) & 0xFF;
    return ((below * (255 - coverage) + value * coverage + 127) / 255) << shift;
  };
  return 0xFF000000u | channel(16, ink.r) | channel(8, ink.g) | channel(0, ink.b);
}

// The text blended onto the strip at x, centred down the box, cut to it.
void DrawText(Window& w, const std::string& text, const Box& clip, int x) {
  TTF_Font* font = Font();
  if (!font || text.empty()) return;
  SDL_Surface* rendered = TTF_RenderText_Blended(font, text.c_str(), kInk);
  SDL_Surface* argb = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  SDL_FreeSurface(rendered);
  if (!argb) return;
  const int top = clip.top + (clip.bottom - clip.top - argb->h) / 2;
  SDL_LockSurface(argb);
  for (int row = 0; row < argb->h; ++row) {
    const int y = top + row;
    if (y < clip.top || y >= clip.bottom) continue;
    const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + row * argb->pitch);
    for (int col = 0; col < argb->w; ++col) {
      const int px = x + col;
      if (px < clip.left || px >= clip.right) continue;
      uint32_t& out = w.backing[size_t(y) * w.width + px];
      out = Mix(out, kInk, in[col] >> 24);
    }
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
}

// A rule along the top against the picture above, then each part sunken:
// shaded above and left, lit below and right.
void Paint(Window& w) {
  if (w.width <= 0 || w.height <= 0 || w.backing.size() != size_t(w.width) * w.height) return;
  Fill(w, {0, 0, w.width, w.height}, kFace);
  Fill(w, {0, 0, w.width, 1}, kRule);
  std::vector<int> edges = w.status_parts;
  if (edges.empty()) edges.push_back(-1);
  int left = 0;
  for (size_t part = 0; part < edges.size() && left < w.width; ++part) {
    // -1 runs the part to the right end, as does an edge past it.
    const int right = edges[part] < 0 ? w.width : std::min(edges[part], w.width);
    if (right <= left) continue;
    const Box box{left + 1, 3, right - 1, w.height - 2};
    Fill(w, {box.left, box.top, box.right, box.top + 1}, kShade);
    Fill(w, {box.left, box.top, box.left + 1, box.bottom}, kShade);
    Fill(w, {box.left, box.bottom - 1, box.right, box.bottom}, kLight);
    Fill(w, {box.right - 1, box.top, box.right, box.bottom}, kLight);
    DrawText(w, TextOf(w, part), {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, left + kTextInset);
    left = right;
  }
}

}  // namespace

bool StatusTextMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  Window* w = Windows().Get(hwnd);
  if (!w) return false;
  switch (msg) {
    case SB_SETTEXTA: {
      const size_t part = size_t(wParam & 0xFF);
      const std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (TextOf(*w, part) != text) {
        if (w->status_texts.size() <= part) {
          // Parts not set yet keep what they show.
          for (size_t i = w->status_texts.size(); i <= part; ++i) w->status_texts.push_back(TextOf(*w, i));
        }
        w->status_texts[part] = text;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      *result = TRUE;
      return true;
    }
    case SB_GETTEXTLENGTHA:
    case SB_GETTEXTA: {
      const std::string text = TextOf(*w, size_t(wParam & 0xFF));
      // The caller's buffer holds the text and its zero, as SB_GETTEXTLENGTHA
      // told it; the system's status window asks the same.
      if (msg == SB_GETTEXTA && lParam) std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
      *result = LRESULT(text.size() & 0xFFFF);
      return true;
    }
    case SB_SETPARTS:
      InvalidateRect(hwnd, nullptr, FALSE);
      return false;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      Paint(*w);
      EndPaint(hwnd, &ps);
      *result = 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace platform
