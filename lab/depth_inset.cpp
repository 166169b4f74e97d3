// The depth inset: the shadow texture sampled without its comparison, each
// depth d shown as (d - nearest) / (farthest - nearest). Fixed-function GL
// has no such scale: the texture combiner subtracts the nearest depth and
// scales by 1, 2 or 4, and the rest of the stretch comes from blending passes
// that multiply what is drawn by 1 + c.
#include "depth_inset.h"

#include <algorithm>
#include <cmath>

#include "overlay.h"
#include "umbrafield.h"

namespace lab {

namespace {

// The box of the shadow casters, the world less its floor (which the depth
// pass does not draw): from the wall's far end to the tower's top, from the
// wall's back to the teapot's front, up to the crenellations' tops.
constexpr float kCastersLow[3] = {-6.5f, 0, -5.25f}, kCastersHigh[3] = {7, 5.25f, 9.5f};
// The inset's largest side and its margin from the drawing area's corner, in
// pixels.
constexpr int kInsetSide = 200, kInsetMargin = 8;

void Square(const InsetPlace& at, bool textured) {
  const float x0 = float(at.x), y0 = float(at.y), x1 = x0 + at.side, y1 = y0 + at.side;
  glBegin(GL_QUADS);
  if (textured) glTexCoord2f(0, 0);
  glVertex2f(x0, y0);
  if (textured) glTexCoord2f(1, 0);
  glVertex2f(x1, y0);
  if (textured) glTexCoord2f(1, 1);
  glVertex2f(x1, y1);
  if (textured) glTexCoord2f(0, 1);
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

InsetPlace DepthInsetPlace() {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  const int side = std::max(1, std::min(kInsetSide, std::min(viewport[2], viewport[3]) / 3));
  return {viewport[2] - side - kInsetMargin, viewport[3] - side - kInsetMargin, side};
}

void DrawDepthInset() {
  float nearest = 0, farthest = 1;
  if (!WorldDepthRange(umbrafield::LightModelView, umbrafield::LightProjection, &nearest, &farthest)) return;
  const InsetPlace at = DepthInsetPlace();
  BeginOverlay();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, umbrafield::M_ShadowMap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
  const float stretch = 1 / (farthest - nearest);
  const float scale = stretch >= 4 ? 4 : stretch >= 2 ? 2 : 1;
  SubtractNearest(nearest, scale);
  glColor4f(1, 1, 1, 1);
  Square(at, true);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
  glDisable(GL_TEXTURE_2D);

  glEnable(GL_BLEND);
  glBlendFunc(GL_DST_COLOR, GL_ONE);
  for (float left = stretch / scale; left > 1.001f;) {
    const float c = std::min(1.0f, left - 1);
    glColor4f(c, c, c, 1);
    Square(at, false);
    left /= 1 + c;
  }
  glDisable(GL_BLEND);

  // A grey frame stands out on the picture and on the inset's white alike.
  glColor4f(0.5f, 0.5f, 0.5f, 1);
  glBegin(GL_LINE_LOOP);
  glVertex2f(at.x - 0.5f, at.y - 0.5f);
  glVertex2f(at.x + at.side + 0.5f, at.y - 0.5f);
  glVertex2f(at.x + at.side + 0.5f, at.y + at.side + 0.5f);
  glVertex2f(at.x - 0.5f, at.y + at.side + 0.5f);
  glEnd();

  EndOverlay();
}

}  // namespace lab
