// The light's two cameras. The observer's place comes from the light
// camera's frustum, found as the frustum view finds it.
#include "cameras.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "area.h"
#include "frustum.h"
#include "umbrafield.h"

namespace lab {

namespace {

using Vec = std::array<double, 3>;

// The observer's view: its field (the frame's own), how much room it leaves
// around the frustum, and how far it looks down.
constexpr double kFieldDegrees = 45, kRoom = 1.05, kTiltDegrees = 20;
// Degrees per radian: dividing by it gives radians, multiplying gives degrees.
constexpr double kDegrees = 180 / 3.14159265358979323846;
// The near and far planes' fill and the floor's tint.
constexpr GLfloat kPlaneFill[4] = {1.0f, 0.85f, 0.2f, 0.16f}, kFloorTint[4] = {1.0f, 0.5f, 0.1f, 0.4f};

Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec V(const double (&p)[3]) { return {p[0], p[1], p[2]}; }

void LightEyeCamera() {
  const Area a = DrawingArea();
  // The largest square centred in the area: 800 by 600 gives a 600 square starting 100 pixels in.
  const int side = std::min(a.width, a.height);
  glViewport(a.x + (a.width - side) / 2, a.y + (a.height - side) / 2, side, side);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(umbrafield::LightProjection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(umbrafield::LightModelView);
}

void ObserverCamera() {
  Observer o;
  // With no usable frustum the demo's own camera is applied instead.
  if (!ObserverOf(umbrafield::LightModelView, umbrafield::LightProjection, &o)) {
    umbrafield::ApplyCamera();
    return;
  }
  // The mouse turns and moves the observer as it does the demo's view.
  lumicore::MSpeed = umbrafield::kMouseSpeed;
  // The mouse's Depth moves the observer along its line of sight, but never nearer the centre than
  // a quarter radius. Near and far bracket the bounding sphere with a radius to spare each way,
  // near held at 0.5 or more.
  const double d = std::max(0.25 * o.radius, o.distance + lumicore::Depth);
  const Area a = DrawingArea();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(kFieldDegrees, double(a.width) / a.height, std::max(0.5, d - 2 * o.radius), d + 2 * o.radius);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Applied to points in reverse: centre moved to the origin, turned by azimuth, tilted, then
  // pushed d away.
  glTranslated(0, 0, -d);
  glRotated(o.tilt + lumicore::XRot, 1, 0, 0);
  glRotated(o.azimuth + lumicore::YRot, 0, 1, 0);
  glTranslated(-o.centre[0], -o.centre[1], -o.centre[2]);
}

// A plane as n . p + w >= 0 inside.
struct Plane {
  Vec n;
  double w;
};

Plane Through(const Vec& a, const Vec& b, const Vec& c, const Vec& inside) {
  Plane p{Cross(Sub(b, a), Sub(c, a)), 0};
  p.w = -Dot(p.n, a);
  // Flipped so that `inside` gives a non-negative value, whatever the winding of a, b and c.
  if (Dot(p.n, inside) + p.w < 0) p = {{-p.n[0], -p.n[1], -p.n[2]}, -p.w};
  return p;
}

// The polygon's part on the plane's inside (Sutherland and Hodgman).
std::vector<Vec> Clip(const std::vector<Vec>& polygon, const Plane& plane) {
  std::vector<Vec> out;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Vec& a = polygon[i];
    const Vec& b = polygon[(i + 1) % polygon.size()];
    const double da = Dot(plane.n, a) + plane.w, db = Dot(plane.n, b) + plane.w;
    // Inside vertices are kept. Where an edge crosses the plane its crossing point is added at t =
    // da / (da - db): da 2 and db -1 give t 2/3. An empty polygon skips the loop and stays empty.
    if (da >= 0) out.push_back(a);
    if ((da >= 0) != (db >= 0)) {
      const double t = da / (da - db);
      out.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])});
    }
  }
  return out;
}

std::vector<Vec> FloorPolygon(const Frustum& f) {
  // The mean of the eight corners lies inside the frustum, so every plane is oriented by it.
  Vec middle{};
  for (int i = 0; i < 4; ++i)
    for (int axis = 0; axis < 3; ++axis) middle[axis] += (f.near_corners[i][axis] + f.far_corners[i][axis]) / 8;
  const Vec apex = V(f.apex);
  std::vector<Plane> planes = {Through(V(f.near_corners[0]), V(f.near_corners[1]), V(f.near_corners[2]), middle),
                               Through(V(f.far_corners[0]), V(f.far_corners[1]), V(f.far_corners[2]), middle)};
  // Side planes run through the apex and each pair of neighbouring far corners.
  for (int i = 0; i < 4; ++i) planes.push_back(Through(apex, V(f.far_corners[i]), V(f.far_corners[(i + 1) % 4]), middle));
  const double h = umbrafield::kFloorHalfSide;
  std::vector<Vec> floor = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
  // The floor square is cut by all six planes; the result may be empty when the field misses the
  // floor.
  for (const Plane& p : planes) floor = Clip(floor, p);
  return floor;
}

void Fill(const double (&corners)[4][3]) {
  glBegin(GL_QUADS);
  for (const auto& c : corners) glVertex3dv(c);
  glEnd();
}

}  // namespace

// Returns a function pointer; the demo camera gets nullptr.
void (*CameraOf(Camera camera))() {
  switch (camera) {
    case Camera::kLightEye: return LightEyeCamera;
    case Camera::kObserver: return ObserverCamera;
    case Camera::kDemo: break;
  }
  return nullptr;
}

bool ObserverOf(const float (&model_view)[16], const float (&projection)[16], Observer* out) {
  Frustum f;
  if (!LightFrustum(model_view, projection, &f)) return false;
  std::vector<Vec> points = {V(f.apex)};
  for (int i = 0; i < 4; ++i) {
    points.push_back(V(f.near_corners[i]));
    points.push_back(V(f.far_corners[i]));
  }
  // The bounding box of apex and corners gives the centre; the radius is the farthest of those
  // nine points from it.
  Vec lo = points[0], hi = points[0];
  for (const Vec& p : points)
    for (int axis = 0; axis < 3; ++axis) {
      lo[axis] = std::min(lo[axis], p[axis]);
      hi[axis] = std::max(hi[axis], p[axis]);
    }
  Observer o{};
  for (int axis = 0; axis < 3; ++axis) o.centre[axis] = (lo[axis] + hi[axis]) / 2;
  for (const Vec& p : points) o.radius = std::max(o.radius, std::sqrt(Dot(Sub(p, V(o.centre)), Sub(p, V(o.centre)))));
  // Written negated so that a NaN radius is refused too.
  if (!(o.radius > 0)) return false;
  // Puts the sphere, widened by kRoom, within half the field: radius 10 gives 10.5 / sin 22.5° ≈
  // 27.4.
  o.distance = kRoom * o.radius / std::sin(kFieldDegrees / 2 / kDegrees);
  // From the frustum's side: across its axis, level with the floor.
  Vec far{};
  for (int i = 0; i < 4; ++i)
    for (int axis = 0; axis < 3; ++axis) far[axis] += f.far_corners[i][axis] / 4;
  // Crossing the frustum's axis with up gives a level sideways direction; a vertical axis yields
  // zero, so x is used instead.
  Vec side = Cross(Sub(far, V(f.apex)), {0, 1, 0});
  if (std::hypot(side[0], side[2]) == 0) side = {1, 0, 0};
  o.azimuth = std::atan2(-side[0], side[2]) * kDegrees;
  o.tilt = kTiltDegrees;
  *out = o;
  return true;
}

std::vector<std::array<double, 3>> FloorInField(const float (&model_view)[16], const float (&projection)[16]) {
  Frustum f;
  if (!LightFrustum(model_view, projection, &f)) return {};
  return FloorPolygon(f);
}

void DrawObserverScenery() {
  Frustum f;
  if (!LightFrustum(umbrafield::LightModelView, umbrafield::LightProjection, &f)) return;
  const std::vector<Vec> floor = FloorPolygon(f);
  // Everything is restored by the pop; the depth mask stays off so the translucent fills don't
  // hide one another or the lines.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  for (GLenum cap : {GL_LIGHTING, GL_TEXTURE_2D, GL_CULL_FACE, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                     GL_TEXTURE_GEN_Q})
    glDisable(cap);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The tint lies on the floor: drawn a little nearer than it, to win the
  // depth test against the floor's own depths.
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Negative offsets pull the tint toward the eye.
  glPolygonOffset(-1, -4);
  glColor4fv(kFloorTint);
  glBegin(GL_POLYGON);
  for (const Vec& p : floor) glVertex3d(p[0], p[1], p[2]);
  glEnd();
  glDisable(GL_POLYGON_OFFSET_FILL);
  glColor4fv(kPlaneFill);
  Fill(f.near_corners);
  Fill(f.far_corners);
  glPopAttrib();
  // Drawn after the pop, with the saved state back in place.
  DrawLightFrustum();
}

}  // namespace lab
