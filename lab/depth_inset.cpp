// The depth inset: the shadow texture sampled without its comparison, each
// depth d shown as (d - nearest) / (farthest - nearest). Fixed-function GL
// has no such scale: the texture combiner subtracts the nearest depth and
// scales by 1, 2 or 4, and the rest of the stretch comes from blending passes
// that multiply what is drawn by 1 + c. The cleared depth is found with the
// comparison itself: a depth just short of 1 is nearer than nothing but it.
#include "depth_inset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "area.h"
#include "overlay.h"
#include "panel.h"
#include "probe.h"
#include "text.h"
#include "umbrafield.h"

namespace lab {

namespace {

// The box of the shadow casters, the world less its floor (which the depth
// pass does not draw): from the wall's far end to the tower's top, from the
// wall's back to the teapot's front, up to the crenellations' tops.
constexpr float kCastersLow[3] = {-6.5f, 0, -5.25f}, kCastersHigh[3] = {7, 5.25f, 9.5f};
// The inset's largest side, its margin from the drawing area's edges, the
// scale's width and the gap between them, in pixels.
constexpr int kInsetSide = 200, kInsetMargin = 8, kScaleWidth = 14, kScaleGap = 4;
// Room for the scale's words beside it, in pixels.
constexpr int kWordsWidth = 96;
// A depth short of the cleared 1 by less than any caster comes.
constexpr float kAlmostNothing = 0.99999f;
// A corner is left for another only when that covers fewer world pixels by
// this share of the block.
constexpr double kKeepCorner = 0.15;
// The probe's texel: a square this many pixels across around it.
constexpr float kTexelMark = 6;

enum Corner { kTopRight, kBottomRight, kTopLeft, kBottomLeft, kCorners };
int g_corner = kTopRight;

// A square, textured with the whole texture when asked, each texture
// coordinate's r (the depth a comparison takes) given.
void Square(float x0, float y0, float x1, float y1, bool textured, float r = 0) {
  glBegin(GL_QUADS);
  if (textured) glTexCoord4f(0, 0, r, 1);
  glVertex2f(x0, y0);
  if (textured) glTexCoord4f(1, 0, r, 1);
  glVertex2f(x1, y0);
  if (textured) glTexCoord4f(1, 1, r, 1);
  glVertex2f(x1, y1);
  if (textured) glTexCoord4f(0, 1, r, 1);
  glVertex2f(x0, y1);
  glEnd();
}

void Outline(float x0, float y0, float x1, float y1) {
  glBegin(GL_LINE_LOOP);
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
  glEnd();
}

// Texel colour minus the nearest depth, times scale.
void SubtractNearest(float nearest, float scale) {
  const GLfloat constant[4] = {nearest, nearest, nearest, 1};
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_SUBTRACT);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_CONSTANT);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
  glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, scale);
}

// The whole block for a corner: the inset, the scale and its words.
InsetPlace PlaceAt(int corner, int side) {
  const Area area = DrawingArea();
  const bool right = corner == kTopRight || corner == kBottomRight;
  const bool top = corner == kTopRight || corner == kTopLeft;
  const int y = top ? area.height - side - kInsetMargin : kInsetMargin;
  const int left_edge = PanelRight() + kInsetMargin;
  InsetPlace at{};
  at.side = side;
  at.y = y;
  if (right) {
    at.x = area.width - side - kInsetMargin;
    at.scale_x = at.x - kScaleGap - kScaleWidth;
  } else {
    at.x = left_edge;
    at.scale_x = at.x + side + kScaleGap;
  }
  return at;
}

// The block's rectangle, words included: left, bottom, width, height.
void BlockOf(const InsetPlace& at, int* left, int* width) {
  if (at.scale_x < at.x) {
    *left = at.scale_x - kWordsWidth;
    *width = at.x + at.side - *left;
  } else {
    *left = at.x;
    *width = at.scale_x + kScaleWidth + kWordsWidth - at.x;
  }
}

// The world's pixels under the block, from the picture's depth buffer.
long WorldUnder(const InsetPlace& at) {
  const Area area = DrawingArea();
  int left = 0, width = 0;
  BlockOf(at, &left, &width);
  left = std::max(0, left);
  width = std::min(width, area.width - left);
  if (width <= 0) return 0;
  std::vector<GLfloat> depth(size_t(width) * size_t(at.side));
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(area.x + left, area.y + at.y, width, at.side, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  return long(std::count_if(depth.begin(), depth.end(), [](GLfloat d) { return d < 1; }));
}

std::string Distance(const char* what, double units) {
  char text[48];
  std::snprintf(text, sizeof text, "%s %.1f u", what, units);
  return text;
}

// The scale: the inset's greys from near (bottom) to far (top), its ends in
// world units from the light, and the tint of the texels with no caster.
void DrawScale(const InsetPlace& at, float nearest, float farthest) {
  const float x0 = float(at.scale_x), x1 = x0 + kScaleWidth, y0 = float(at.y), y1 = y0 + at.side;
  glBegin(GL_QUADS);
  glColor3f(0, 0, 0);
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glColor3f(1, 1, 1);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
  glEnd();
  glColor3fv(kNothingTint);
  Square(x0, y1 - kScaleWidth, x1, y1, false);
  glColor3f(0.5f, 0.5f, 0.5f);
  Outline(x0 - 0.5f, y0 - 0.5f, x1 + 0.5f, y1 + 0.5f);

  const bool words_left = at.scale_x < at.x;
  const int wx = words_left ? at.scale_x - kScaleGap : at.scale_x + kScaleWidth + kScaleGap;
  const Anchor low = words_left ? Anchor::kLowerRight : Anchor::kLowerLeft;
  const Anchor high = words_left ? Anchor::kUpperRight : Anchor::kUpperLeft;
  // The tinted end says where the depth pass found nothing: its far plane.
  const std::string none = Distance("none", DistanceOfDepth(umbrafield::LightProjection, 1));
  DrawLabel(none, wx, at.y + at.side, high);
  DrawLabel(Distance("far", DistanceOfDepth(umbrafield::LightProjection, farthest)), wx,
            at.y + at.side - MeasureLabel(none).height - kScaleGap, high);
  DrawLabel(Distance("near", DistanceOfDepth(umbrafield::LightProjection, nearest)), wx, at.y, low);
}

// The probe's texel, where the inset shows it.
void MarkProbe(const InsetPlace& at) {
  const ProbeFigures* f = CurrentProbe();
  if (!f || f->texture_side <= 0) return;
  const float x = at.x + (f->texel_index[0] + 0.5f) * at.side / f->texture_side;
  const float y = at.y + (f->texel_index[1] + 0.5f) * at.side / f->texture_side;
  const float h = kTexelMark / 2;
  glLineWidth(3);
  glColor3f(0.1f, 0.1f, 0.1f);
  Outline(x - h, y - h, x + h, y + h);
  glLineWidth(1);
  glColor3f(1, 0.9f, 0.1f);
  Outline(x - h, y - h, x + h, y + h);
}

}  // namespace

bool WorldDepthRange(const float (&model_view)[16], const float (&projection)[16], float* nearest,
                     float* farthest) {
  float lo = 1, hi = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const float p[4] = {corner & 1 ? kCastersHigh[0] : kCastersLow[0], corner & 2 ? kCastersHigh[1] : kCastersLow[1],
                        corner & 4 ? kCastersHigh[2] : kCastersLow[2], 1};
    float eye[4], clip[4];
    for (int r = 0; r < 4; ++r)
      eye[r] = model_view[r] * p[0] + model_view[4 + r] * p[1] + model_view[8 + r] * p[2] + model_view[12 + r] * p[3];
    for (int r = 0; r < 4; ++r)
      clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                projection[12 + r] * eye[3];
    // A corner on or behind the light's eye plane: no perspective there.
    if (!(clip[3] > 0)) return false;
    const float depth = std::clamp(0.5f + 0.5f * clip[2] / clip[3], 0.0f, 1.0f);
    lo = std::min(lo, depth);
    hi = std::max(hi, depth);
  }
  *nearest = lo;
  *farthest = hi;
  return hi > lo;
}

double DistanceOfDepth(const float (&projection)[16], double depth) {
  // clip z = p10 ze + p14 and clip w = -ze, so the normalised depth
  // 2 depth - 1 is -p10 - p14 / ze.
  return double(projection[14]) / (2 * depth - 1 + double(projection[10]));
}

InsetPlace DepthInsetPlace() {
  const Area area = DrawingArea();
  const int side = std::max(1, std::min(kInsetSide, std::min(area.width, area.height) / 3));
  long covered[kCorners];
  for (int c = 0; c < kCorners; ++c) covered[c] = WorldUnder(PlaceAt(c, side));
  int best = g_corner;
  for (int c = 0; c < kCorners; ++c)
    if (covered[c] < covered[best]) best = c;
  int left = 0, width = 0;
  BlockOf(PlaceAt(best, side), &left, &width);
  if (covered[g_corner] - covered[best] > kKeepCorner * width * side) g_corner = best;
  return PlaceAt(g_corner, side);
}

void DrawDepthInset() {
  float nearest = 0, farthest = 1;
  if (!WorldDepthRange(umbrafield::LightModelView, umbrafield::LightProjection, &nearest, &farthest)) return;
  const InsetPlace at = DepthInsetPlace();
  BeginOverlay();
  const float x0 = float(at.x), y0 = float(at.y), x1 = x0 + at.side, y1 = y0 + at.side;

  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, umbrafield::M_ShadowMap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
  const float stretch = 1 / (farthest - nearest);
  const float scale = stretch >= 4 ? 4 : stretch >= 2 ? 2 : 1;
  SubtractNearest(nearest, scale);
  glColor4f(1, 1, 1, 1);
  Square(x0, y0, x1, y1, true);
  glDisable(GL_TEXTURE_2D);

  glEnable(GL_BLEND);
  glBlendFunc(GL_DST_COLOR, GL_ONE);
  for (float left = stretch / scale; left > 1.001f;) {
    const float c = std::min(1.0f, left - 1);
    glColor4f(c, c, c, 1);
    Square(x0, y0, x1, y1, false);
    left /= 1 + c;
  }
  glDisable(GL_BLEND);

  // The cleared depth: where a depth just short of it compares as nearer,
  // the comparison's 1 first takes the grey out, then puts the tint in.
  glEnable(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
  glColor3f(1, 1, 1);
  Square(x0, y0, x1, y1, true, kAlmostNothing);
  glBlendFunc(GL_ONE, GL_ONE);
  glColor3fv(kNothingTint);
  Square(x0, y0, x1, y1, true, kAlmostNothing);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);

  // A grey frame stands out on the picture and on the inset alike.
  glColor4f(0.5f, 0.5f, 0.5f, 1);
  Outline(x0 - 0.5f, y0 - 0.5f, x1 + 0.5f, y1 + 0.5f);
  MarkProbe(at);
  DrawScale(at, nearest, farthest);

  EndOverlay();
}

}  // namespace lab
