// The point probe. The surface point comes from the picture's depth buffer,
// its plane from the depths around it; what the depth pass and the
// comparison make of it is worked out from the light camera's matrices and
// the shadow texture's own texels, as GL's texture unit reads them.
#include "probe.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "area.h"
#include "overlay.h"
#include "umbrafield.h"

namespace lab {

namespace {

using Vec = std::array<double, 3>;

// The smallest difference a 24-bit depth buffer resolves: the polygon
// offset's unit.
constexpr double kDepthUnit = 1.0 / 16777215.0;
// How far from the clicked pixel its neighbours are looked at, in pixels,
// and how far apart in depth they may lie before they count as another
// surface, in world units.
constexpr int kNeighbour = 2;
constexpr double kSameSurface = 0.25;
// The step along the surface for the light's derivatives, world units.
constexpr double kStep = 1e-3;
// The marks: a cross this many pixels each way, yellow on a dark outline.
constexpr float kCross = 7;
constexpr GLfloat kMarkColor[4] = {1.0f, 0.9f, 0.1f, 1.0f}, kMarkOutline[4] = {0.1f, 0.1f, 0.1f, 1.0f};

struct Pending {
  int x, y;
};
std::optional<Pending> g_request;
bool g_on = false;
Vec g_point{}, g_normal{};
ProbeFigures g_figures;

Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec Scale(const Vec& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }
Vec Unit(const Vec& a) {
  const double l = Length(a);
  return l > 0 ? Scale(a, 1 / l) : a;
}

// A column-major 4 by 4 matrix applied to (p, 1).
std::array<double, 4> Apply(const double (&m)[16], const Vec& p) {
  std::array<double, 4> out{};
  for (int r = 0; r < 4; ++r) out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
  return out;
}

// The light camera of this frame's depth pass: its view, and projection
// times view.
struct LightCamera {
  double view[16], clip[16];
};

LightCamera LightCameraNow() {
  LightCamera c{};
  const float* v = umbrafield::LightModelView;
  const float* p = umbrafield::LightProjection;
  for (int i = 0; i < 16; ++i) c.view[i] = v[i];
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += double(p[4 * k + row]) * double(v[4 * col + k]);
      c.clip[4 * col + row] = sum;
    }
  return c;
}

// Where a world point lands in the shadow texture: s and t from 0 to 1
// across it, r its window depth in the light's camera. Nothing for a point
// on or behind the light's eye plane.
std::optional<Vec> InTexture(const LightCamera& c, const Vec& p) {
  const std::array<double, 4> clip = Apply(c.clip, p);
  if (!(clip[3] > 0)) return std::nullopt;
  return Vec{0.5 + 0.5 * clip[0] / clip[3], 0.5 + 0.5 * clip[1] / clip[3], 0.5 + 0.5 * clip[2] / clip[3]};
}

// The shadow texture's level 0, as depths.
struct DepthImage {
  int side = 0;
  std::vector<float> depth;
  float At(int s, int t) const { return depth[size_t(t) * size_t(side) + size_t(s)]; }
};

DepthImage ReadShadowTexture() {
  DepthImage image;
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glBindTexture(GL_TEXTURE_2D, umbrafield::M_ShadowMap);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &image.side);
  if (image.side > 0) {
    image.depth.resize(size_t(image.side) * size_t(image.side));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, image.depth.data());
  }
  glBindTexture(GL_TEXTURE_2D, GLuint(bound));
  return image;
}

// The comparison of depth r with texel (i, j) as the edge mode reads it:
// GL_CLAMP reads the border, depth 0, outside the texture.
double Compare(const DepthImage& image, int i, int j, double r, GLint edge) {
  if (i < 0 || j < 0 || i >= image.side || j >= image.side) {
    if (edge == GL_CLAMP) return r <= 0 ? 1 : 0;
    i = std::clamp(i, 0, image.side - 1);
    j = std::clamp(j, 0, image.side - 1);
  }
  return r <= double(image.At(i, j)) ? 1 : 0;
}

// The comparison filtered as the texture unit does it, at (s, t).
double Comparison(const DepthImage& image, double s, double t, double r, const umbrafield::DepthPass& d) {
  const double side = image.side;
  const double lo = d.edge == GL_CLAMP ? 0 : 0.5 / side, hi = 1 - lo;
  s = std::clamp(s, lo, hi);
  t = std::clamp(t, lo, hi);
  if (d.filter == GL_NEAREST) {
    const int i = std::min(int(std::floor(s * side)), image.side - 1), j = std::min(int(std::floor(t * side)), image.side - 1);
    return Compare(image, i, j, r, d.edge);
  }
  const double u = s * side - 0.5, v = t * side - 0.5;
  const int i0 = int(std::floor(u)), j0 = int(std::floor(v));
  const double fu = u - i0, fv = v - j0;
  return (1 - fu) * (1 - fv) * Compare(image, i0, j0, r, d.edge) + fu * (1 - fv) * Compare(image, i0 + 1, j0, r, d.edge) +
         (1 - fu) * fv * Compare(image, i0, j0 + 1, r, d.edge) + fu * fv * Compare(image, i0 + 1, j0 + 1, r, d.edge);
}

// Two unit vectors along the plane with this normal.
void Tangents(const Vec& n, Vec* a, Vec* b) {
  const Vec other = std::fabs(n[1]) < 0.9 ? Vec{0, 1, 0} : Vec{1, 0, 0};
  *a = Unit(Cross(n, other));
  *b = Cross(n, *a);
}

// The picture's world point under a GL window pixel, from the depth buffer
// and the picture's matrices; nothing where no surface was drawn.
std::optional<Vec> WorldAt(int x, int y, const GLdouble (&mv)[16], const GLdouble (&pr)[16], const GLint (&vp)[4]) {
  if (x < vp[0] || y < vp[1] || x >= vp[0] + vp[2] || y >= vp[1] + vp[3]) return std::nullopt;
  GLfloat depth = 1;
  glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  if (depth >= 1) return std::nullopt;
  Vec p{};
  if (!gluUnProject(x + 0.5, y + 0.5, depth, mv, pr, vp, &p[0], &p[1], &p[2])) return std::nullopt;
  return p;
}

// The surface's direction along one axis of the picture: the neighbours on
// both sides where they lie on the same surface, else the one that does.
std::optional<Vec> Along(const Vec& p, const std::optional<Vec>& before, const std::optional<Vec>& after) {
  const bool b = before && Length(Sub(*before, p)) < kSameSurface;
  const bool a = after && Length(Sub(*after, p)) < kSameSurface;
  if (a && b) return Sub(*after, *before);
  if (a) return Sub(*after, p);
  if (b) return Sub(p, *before);
  return std::nullopt;
}

// Finds the surface under the asked-for pixel: its point and its normal,
// turned towards the camera.
bool FindSurface(const Pending& at) {
  GLdouble mv[16], pr[16];
  GLint vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  const int x = at.x, y = GlRowOf(at.y);
  const std::optional<Vec> p = WorldAt(x, y, mv, pr, vp);
  if (!p) return false;
  const std::optional<Vec> across = Along(*p, WorldAt(x - kNeighbour, y, mv, pr, vp), WorldAt(x + kNeighbour, y, mv, pr, vp));
  const std::optional<Vec> up = Along(*p, WorldAt(x, y - kNeighbour, mv, pr, vp), WorldAt(x, y + kNeighbour, mv, pr, vp));
  if (!across || !up) return false;
  Vec n = Unit(Cross(*across, *up));
  // The camera's eye in the world: the view's inverse applied to the origin.
  Vec eye{};
  for (int axis = 0; axis < 3; ++axis)
    eye[axis] = -(mv[4 * axis] * mv[12] + mv[4 * axis + 1] * mv[13] + mv[4 * axis + 2] * mv[14]);
  if (Dot(n, Sub(eye, *p)) < 0) n = Scale(n, -1);
  g_point = *p;
  g_normal = n;
  return true;
}

const char* Verdict(const ProbeFigures& f) {
  if (f.lit >= 1) return "lit";
  if (f.lit <= 0) return "hidden";
  return "partly lit";
}

}  // namespace

void RequestProbe(int x, int y) { g_request = Pending{x, y}; }

void ClearProbe() {
  g_request.reset();
  g_on = false;
}

bool ProbeSurface(const double (&world)[3], const double (&normal)[3], const umbrafield::DepthPass& depth_pass,
                  ProbeFigures* out) {
  const LightCamera c = LightCameraNow();
  // The degenerate light's camera maps everything to one point.
  const double view_scale = std::fabs(c.view[0]) + std::fabs(c.view[5]) + std::fabs(c.view[10]);
  const Vec p{world[0], world[1], world[2]}, n = Unit({normal[0], normal[1], normal[2]});
  const std::optional<Vec> at = InTexture(c, p);
  if (!(view_scale > 0) || !at) return false;
  const DepthImage image = ReadShadowTexture();
  if (image.side <= 0) return false;
  ProbeFigures f;
  for (int i = 0; i < 3; ++i) f.world[i] = world[i];
  const double s = (*at)[0], t = (*at)[1], r = (*at)[2];
  f.texture_side = image.side;
  f.light_depth = r;
  f.light_distance = -Apply(c.view, p)[2];
  f.in_field = s >= 0 && s <= 1 && t >= 0 && t <= 1;
  f.texel_index[0] = std::clamp(int(std::floor(s * image.side)), 0, image.side - 1);
  f.texel_index[1] = std::clamp(int(std::floor(t * image.side)), 0, image.side - 1);
  f.stored_depth = image.At(f.texel_index[0], f.texel_index[1]);
  f.difference = f.stored_depth - r;
  f.lit = Comparison(image, s, t, r, depth_pass);

  // The plane through the point in the texture's pixels (x, y) and depth:
  // two steps along the surface, and what they become.
  Vec a, b;
  Tangents(n, &a, &b);
  const std::optional<Vec> pa = InTexture(c, Add(p, Scale(a, kStep))), pb = InTexture(c, Add(p, Scale(b, kStep)));
  if (pa && pb) {
    const double side = image.side;
    const double xa = ((*pa)[0] - s) * side, ya = ((*pa)[1] - t) * side, za = (*pa)[2] - r;
    const double xb = ((*pb)[0] - s) * side, yb = ((*pb)[1] - t) * side, zb = (*pb)[2] - r;
    const double det = xa * yb - xb * ya;
    if (std::fabs(det) > 0) {
      // The depth's slope across the texture's pixels, as the polygon offset
      // takes it (the larger of its two partial derivatives).
      const double dzdx = (za * yb - zb * ya) / det, dzdy = (xa * zb - xb * za) / det;
      f.offset_share = depth_pass.offset_factor * std::max(std::fabs(dzdx), std::fabs(dzdy)) +
                       depth_pass.offset_units * kDepthUnit;
      // One texel across s and across t, as steps along the surface.
      const double ax = yb / det * kStep, bx = -ya / det * kStep, ay = -xb / det * kStep, by = xa / det * kStep;
      f.texel[0] = Length(Add(Scale(a, ax), Scale(b, bx)));
      f.texel[1] = Length(Add(Scale(a, ay), Scale(b, by)));
    } else {
      f.offset_share = f.texel[0] = f.texel[1] = INFINITY;
    }
  }
  *out = f;
  return true;
}

bool UpdateProbe(const umbrafield::DepthPass& depth_pass) {
  if (g_request) {
    g_on = FindSurface(*g_request);
    g_request.reset();
  }
  if (!g_on) return false;
  const double world[3] = {g_point[0], g_point[1], g_point[2]}, normal[3] = {g_normal[0], g_normal[1], g_normal[2]};
  // With the light where its camera has no meaning the probe waits.
  if (!ProbeSurface(world, normal, depth_pass, &g_figures)) g_figures = ProbeFigures{};
  for (int i = 0; i < 3; ++i) g_figures.world[i] = g_point[i];
  return true;
}

const ProbeFigures* CurrentProbe() { return g_on ? &g_figures : nullptr; }

std::string ProbeText(const ProbeFigures& f, bool short_form) {
  char text[256];
  if (f.texture_side == 0) return "probe: the light's camera sees nothing yet";
  const char* field = f.in_field ? "" : ", outside the light's field";
  if (short_form)
    std::snprintf(text, sizeof text, "probe %.5f / %.5f, diff %+.5f (offset %.5f), %s, texel %.2fx%.2f%s",
                  f.light_depth, f.stored_depth, f.difference, f.offset_share, Verdict(f), f.texel[0], f.texel[1],
                  f.in_field ? "" : ", outside");
  else
    std::snprintf(text, sizeof text,
                  "probe: light's depth %.5f (%.1f u), texture %.5f, difference %+.5f (offset %.5f of it), %s, "
                  "texel %.2f x %.2f u%s",
                  f.light_depth, f.light_distance, f.stored_depth, f.difference, f.offset_share, Verdict(f),
                  f.texel[0], f.texel[1], field);
  return text;
}

void DrawProbeMark() {
  if (!g_on) return;
  GLdouble mv[16], pr[16];
  GLint vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  double x = 0, y = 0, z = 0;
  if (!gluProject(g_point[0], g_point[1], g_point[2], mv, pr, vp, &x, &y, &z)) return;
  // The overlay's pixels count from the drawing area's corner.
  const Area area = DrawingArea();
  BeginOverlay();
  const float cx = float(x - area.x), cy = float(y - area.y);
  for (const auto& [width, color] : {std::pair{4.0f, kMarkOutline}, std::pair{2.0f, kMarkColor}}) {
    glLineWidth(width);
    glColor4fv(color);
    glBegin(GL_LINES);
    glVertex2f(cx - kCross, cy);
    glVertex2f(cx + kCross, cy);
    glVertex2f(cx, cy - kCross);
    glVertex2f(cx, cy + kCross);
    glEnd();
  }
  EndOverlay();
}

}  // namespace lab
