// The error view: the frame read back and classified, kept while nothing
// that decides it changes, and drawn as a picture with a legend.
#include "error_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "area.h"
#include "overlay.h"
#include "text.h"
#include "settings.h"
#include "umbrafield.h"

namespace lab {

namespace {

// The legend: a swatch a wrong class, its own colour beside its turned-away
// tint, in the drawing area's lower right corner; sizes in pixels.
constexpr int kSwatch = 14, kSwatchGap = 4, kLegendMargin = 8;
// The grey world: lit surfaces from kGreyLow (edge-on to the light) to
// kGreyLow + kGreyRange (facing it); agreed dark ones at kDarkShare of that.
constexpr float kGreyLow = 0.3f, kGreyRange = 0.55f, kDarkShare = 0.45f;

ErrorMap g_map;
std::vector<uint8_t> g_picture;  // RGB, rows bottom-up
std::vector<double> g_key;       // what the last classes were made from
long g_classifications = 0;

struct Rgb {
  float r, g, b;
};
Rgb FromHex(uint32_t c) { return {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f}; }

Rgb ColorOf(uint8_t pixel, float facing) {
  const float grey = kGreyLow + kGreyRange * facing;
  Rgb c{grey, grey, grey};
  switch (ClassOf(pixel)) {
    case PixelClass::kEmpty: return {0, 0, 0};
    case PixelClass::kLitAgreed: break;
    case PixelClass::kDarkAgreed: c = {grey * kDarkShare, grey * kDarkShare, grey * kDarkShare}; break;
    case PixelClass::kWronglyDark: c = FromHex(kWronglyDarkColor); break;
    case PixelClass::kWronglyLit: c = FromHex(kWronglyLitColor); break;
    case PixelClass::kBorder: c = FromHex(kBorderColor); break;
  }
  const bool wrong = ClassOf(pixel) != PixelClass::kLitAgreed && ClassOf(pixel) != PixelClass::kDarkAgreed;
  if (wrong && (pixel & kTurnedAway)) c = {c.r * kTurnedAwayTint, c.g * kTurnedAwayTint, c.b * kTurnedAwayTint};
  return c;
}

uint8_t Byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

void MakePicture() {
  g_picture.resize(g_map.pixels.size() * 3);
  for (size_t i = 0; i < g_map.pixels.size(); ++i) {
    const Rgb c = ColorOf(g_map.pixels[i], g_map.facing[i]);
    g_picture[3 * i] = Byte(c.r);
    g_picture[3 * i + 1] = Byte(c.g);
    g_picture[3 * i + 2] = Byte(c.b);
  }
}

// Everything the classes of a frame depend on: the camera, the drawing
// area, the light camera and the settings of the depth pass and the
// comparison.
std::vector<double> CurrentKey() {
  std::vector<double> key;
  GLdouble m[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  key.insert(key.end(), m, m + 16);
  glGetDoublev(GL_PROJECTION_MATRIX, m);
  key.insert(key.end(), m, m + 16);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  key.insert(key.end(), viewport, viewport + 4);
  key.insert(key.end(), umbrafield::LightModelView, umbrafield::LightModelView + 16);
  key.insert(key.end(), umbrafield::LightProjection, umbrafield::LightProjection + 16);
  const Settings& s = Current();
  key.insert(key.end(), {s.offset, s.units, double(s.size), s.zoom, double(s.nearest), double(s.clamp_to_edge),
                         double(s.back_faces)});
  return key;
}

FrameSample ReadFrame() {
  FrameSample f;
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  f.width = viewport[2];
  f.height = viewport[3];
  const size_t n = size_t(f.width) * size_t(f.height);
  f.depth.resize(n);
  f.verdict.resize(n);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(viewport[0], viewport[1], f.width, f.height, GL_DEPTH_COMPONENT, GL_FLOAT, f.depth.data());
  glReadPixels(viewport[0], viewport[1], f.width, f.height, GL_RED, GL_UNSIGNED_BYTE, f.verdict.data());
  glPopClientAttrib();
  GLint bits = 24;
  glGetIntegerv(GL_DEPTH_BITS, &bits);
  f.depth_step = 1 / (std::ldexp(1.0, bits) - 1);
  glGetDoublev(GL_MODELVIEW_MATRIX, f.model_view);
  glGetDoublev(GL_PROJECTION_MATRIX, f.projection);
  std::copy(umbrafield::LightModelView, umbrafield::LightModelView + 16, f.light_model_view);
  std::copy(umbrafield::LightProjection, umbrafield::LightProjection + 16, f.light_projection);
  // The shadow texture is bound after the shadow pass: what it holds and how
  // it is read, as GL has them.
  GLint filter = GL_LINEAR, wrap_s = GL_CLAMP, wrap_t = GL_CLAMP;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &f.texture_side);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap_s);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap_t);
  f.reads_border = filter == GL_LINEAR && (wrap_s == GL_CLAMP || wrap_t == GL_CLAMP);
  return f;
}

void Square(int x, int y, int side, const Rgb& c) {
  glColor3f(c.r, c.g, c.b);
  glRecti(x, y, x + side, y + side);
}

// The legend's rows: a wrong class's colour and its words.
struct LegendRow {
  uint32_t color;
  const char* words;
};
constexpr LegendRow kLegend[] = {
    {kWronglyDarkColor, "wrongly dark"},
    {kWronglyLitColor, "wrongly lit"},
    {kBorderColor, "reads the border"},
};
constexpr int kLegendRows = int(sizeof kLegend / sizeof kLegend[0]);
// The words over the swatches' two columns.
constexpr const char kFacingWords[] = "facing, turned away";

// The swatches' column, in pixels of the drawing area: the left edge of
// the facing swatch.
int SwatchLeft(int width) { return width - kLegendMargin - 2 * kSwatch - kSwatchGap; }

void DrawLegend(int width) {
  const int left = SwatchLeft(width);
  const Area box = ErrorLegendBox();
  // A dark backing, so that the swatches read on any picture.
  glColor3f(0.1f, 0.1f, 0.1f);
  glRecti(box.x, box.y, box.x + box.width, box.y + box.height);
  for (int row = 0; row < kLegendRows; ++row) {
    const Rgb c = FromHex(kLegend[row].color);
    const int y = kLegendMargin + (kLegendRows - 1 - row) * (kSwatch + kSwatchGap);
    Square(left, y, kSwatch, c);
    Square(left + kSwatch + kSwatchGap, y, kSwatch, {c.r * kTurnedAwayTint, c.g * kTurnedAwayTint, c.b * kTurnedAwayTint});
    DrawLabel(kLegend[row].words, left - kSwatchGap, y + (kSwatch - MeasureLabel(kLegend[row].words).height) / 2,
              Anchor::kLowerRight);
  }
  DrawLabel(kFacingWords, width - kLegendMargin, kLegendMargin + kLegendRows * (kSwatch + kSwatchGap),
            Anchor::kLowerRight);
}

void DrawPicture() {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (viewport[2] != g_map.width || viewport[3] != g_map.height) return;
  const Area area = DrawingArea();
  BeginOverlay();
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Where the picture's own viewport lies in the drawing area (the light's
  // eye has a square of its own).
  glRasterPos2i(viewport[0] - area.x, viewport[1] - area.y);
  glDrawPixels(g_map.width, g_map.height, GL_RGB, GL_UNSIGNED_BYTE, g_picture.data());
  DrawLegend(area.width);
  glPopClientAttrib();
  EndOverlay();
}

std::string Share(const char* name, PixelClass c) {
  char text[64];
  std::snprintf(text, sizeof text, "%s %.2f%%", name, g_map.Percent(c));
  return text;
}

}  // namespace

void DrawErrorView(lumicore::LumiProcedure casters) {
  std::vector<double> key = CurrentKey();
  if (key != g_key || g_picture.empty()) {
    const FrameSample frame = ReadFrame();
    Classify(frame, FrameCasters(casters), &g_map);
    MakePicture();
    g_key = std::move(key);
    ++g_classifications;
  }
  DrawPicture();
}

Area ErrorLegendBox() {
  const int width = DrawingArea().width;
  int words = 0;
  for (const LegendRow& row : kLegend) words = std::max(words, MeasureLabel(row.words).width);
  const LabelSize header = MeasureLabel(kFacingWords);
  const int left = std::min(SwatchLeft(width) - kSwatchGap - words, width - kLegendMargin - header.width) - kSwatchGap;
  const int bottom = kLegendMargin - kSwatchGap;
  const int top = kLegendMargin + kLegendRows * (kSwatch + kSwatchGap) + header.height;
  return {left, bottom, width - kLegendMargin + kSwatchGap - left, top - bottom};
}

const ErrorMap& LastErrors() { return g_map; }
long Classifications() { return g_classifications; }

std::string ErrorStatusText(bool brief) {
  if (!g_map.light) return "errors: no light camera yet";
  if (brief)
    return "wrong: " + Share("dark", PixelClass::kWronglyDark) + ", " + Share("lit", PixelClass::kWronglyLit) + ", " +
           Share("border", PixelClass::kBorder);
  return Share("lit", PixelClass::kLitAgreed) + ", " + Share("dark", PixelClass::kDarkAgreed) + ", " +
         Share("red wrongly dark", PixelClass::kWronglyDark) + ", " + Share("blue wrongly lit", PixelClass::kWronglyLit) +
         ", " + Share("yellow outside the field", PixelClass::kBorder);
}

}  // namespace lab
