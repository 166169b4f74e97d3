// Labels are drawn with SDL_ttf into a texture each, kept while they are in
// use, and put on the picture as quads in the drawing area's pixels.
#include "text.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <map>

#include "overlay.h"
#include "lumicore/lumicore.h"

namespace lab {

namespace {

// The labels' type size, the room around their words, and their colours.
constexpr int kLabelPixels = 13, kLabelPadding = 4;
constexpr SDL_Color kInk = {0xF4, 0xF4, 0xF0, 0xFF};
constexpr GLfloat kBox[4] = {0.05f, 0.05f, 0.08f, 0.62f};
// More labels than a frame shows; beyond it the oldest go.
constexpr size_t kMostLabels = 64;

// Initialises SDL_ttf when no one has yet. The line on stderr is said at most once for both fonts,
// since told belongs to Open itself.
TTF_Font* Open(int pixels) {
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  TTF_Font* font = TTF_OpenFont(LAB_FONT, pixels);
  static bool told = false;
  if (!font && !told) {
    told = true;
    std::fprintf(stderr, "umbrafield-lab: no words in the picture, the font %s cannot be opened: %s\n", LAB_FONT,
                 TTF_GetError());
  }
  return font;
}

TTF_Font* StatusFont() {
  // Opened on the first call only; a font that could not be opened stays null for the rest of the
  // run and is not tried again.
  static TTF_Font* font = Open(PLATFORM_STATUS_FONT_PIXELS);
  return font;
}

TTF_Font* LabelFont() {
  static TTF_Font* font = Open(kLabelPixels);
  return font;
}

// A label's texture, its rendered size without the padding, and the stamp from g_uses of its last
// use.
struct Label {
  GLuint texture = 0;
  int width = 0, height = 0;
  unsigned long used = 0;
};
std::map<std::string, Label> g_labels;
// Grows by one at every lookup or creation, so a larger used stamp means a more recent use.
unsigned long g_uses = 0;
// The status bar's texts measured so far, and how many are kept.
std::map<std::string, int> g_widths;
constexpr size_t kMostWidths = 1024;

// Deletes the texture before the entry goes; it is erased, so it cannot be used again.
void Forget(std::map<std::string, Label>::iterator it) {
  glDeleteTextures(1, &it->second.texture);
  g_labels.erase(it);
}

const Label* LabelOf(const std::string& text) {
  auto found = g_labels.find(text);
  // A label already made only has its stamp refreshed.
  if (found != g_labels.end()) {
    found->second.used = ++g_uses;
    return &found->second;
  }
  TTF_Font* font = LabelFont();
  // No label for empty text, so DrawLabel draws nothing for it, not even the box.
  if (!font || text.empty()) return nullptr;
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), kInk);
  // The converted surface's bytes, on a little-endian machine, lie R, G, B, A, as GL_RGBA with
  // GL_UNSIGNED_BYTE reads them.
  SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
  SDL_FreeSurface(rendered);
  if (!rgba) return nullptr;
  // At 64 labels the least recently used goes first: among stamps 5, 9 and 2, the one with 2.
  if (g_labels.size() >= kMostLabels) {
    auto oldest = g_labels.begin();
    for (auto it = g_labels.begin(); it != g_labels.end(); ++it)
      if (it->second.used < oldest->second.used) oldest = it;
    Forget(oldest);
  }
  Label label;
  label.width = rgba->w;
  label.height = rgba->h;
  label.used = ++g_uses;
  GLint bound = 0;
  // The caller's binding is saved here and put back after the upload.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGenTextures(1, &label.texture);
  glBindTexture(GL_TEXTURE_2D, label.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // A surface row may be padded: its length in pixels is the pitch over 4 bytes. It is put back to
  // 0 afterwards, so later uploads read tight rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  SDL_LockSurface(rgba);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  SDL_UnlockSurface(rgba);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, GLuint(bound));
  SDL_FreeSurface(rgba);
  // A std::map entry does not move, so the pointer stays good until that label is forgotten.
  return &(g_labels[text] = label);
}

void Rect(float x0, float y0, float x1, float y1) {
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
}

}  // namespace

int StatusTextWidth(const std::string& text) {
  // The bar is fitted every frame from much the same texts: each is measured
  // once.
  auto known = g_widths.find(text);
  // Texts already measured are answered from g_widths.
  if (known != g_widths.end()) return known->second;
  int width = 0, height = 0;
  TTF_Font* font = StatusFont();
  // Gives 0 when there is no font, the text is empty or measuring fails; those answers are not
  // kept, so they are tried again each call.
  if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) return 0;
  // At 1024 texts the whole table is cleared rather than one entry dropped.
  if (g_widths.size() >= kMostWidths) g_widths.clear();
  g_widths[text] = width;
  return width;
}

LabelSize MeasureLabel(const std::string& text) {
  int width = 0, height = 0;
  TTF_Font* font = LabelFont();
  if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) return {0, 0};
  // The padding goes on each side: text of 50 by 15 gives a box of 58 by 23.
  return {width + 2 * kLabelPadding, height + 2 * kLabelPadding};
}

void DrawLabel(const std::string& text, int x, int y, Anchor anchor) {
  const Label* label = LabelOf(text);
  if (!label) return;
  // The same box size MeasureLabel gives.
  const int w = label->width + 2 * kLabelPadding, h = label->height + 2 * kLabelPadding;
  int left = x, bottom = y;
  // A box of 58 by 23 anchored kUpperRight at (200, 100) gets its lower left at (142, 77);
  // kLowerCentre halves the width in integers.
  switch (anchor) {
    case Anchor::kLowerLeft: break;
    case Anchor::kLowerRight: left = x - w; break;
    case Anchor::kUpperLeft: bottom = y - h; break;
    case Anchor::kUpperRight:
      left = x - w;
      bottom = y - h;
      break;
    case Anchor::kLowerCentre: left = x - w / 2; break;
  }
  BeginOverlay();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4fv(kBox);
  glBegin(GL_QUADS);
  Rect(float(left), float(bottom), float(left + w), float(bottom + h));
  glEnd();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, label->texture);
  // GL_REPLACE takes colour and alpha from the texture alone, so kBox's colour does not tint the
  // type.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  const float x0 = float(left + kLabelPadding), y0 = float(bottom + kLabelPadding);
  const float x1 = x0 + float(label->width), y1 = y0 + float(label->height);
  glBegin(GL_QUADS);
  // The surface's first row is the text's top.
  glTexCoord2f(0, 1);
  glVertex2f(x0, y0);
  glTexCoord2f(1, 1);
  glVertex2f(x1, y0);
  glTexCoord2f(1, 0);
  glVertex2f(x1, y1);
  glTexCoord2f(0, 0);
  glVertex2f(x0, y1);
  glEnd();
  EndOverlay();
}

// Takes the first label each time until none is left, deleting each texture.
void ForgetLabels() {
  while (!g_labels.empty()) Forget(g_labels.begin());
}

}  // namespace lab
