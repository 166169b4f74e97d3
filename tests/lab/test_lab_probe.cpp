// The point probe, headless, on points whose answers can be worked out: a
// lit floor point, a floor point in the wall's shadow, and the teapot seen
// from the light, acne-striped at offset 0; and its marks in the picture.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "depth_inset.h"
#include "frustum.h"
#include "lab.h"
#include "lab_fixture.h"
#include "probe.h"
#include "umbrafield.h"

using namespace lumicore;
using namespace umbrafield;

namespace {

using LabProbe = labtest::LabTest;
using Vec = std::array<double, 3>;

// Where a world point lands in the shadow texture, as GL's own projection
// gives it: s and t in texels, r the light's window depth.
Vec InTexture(const Vec& p, int side) {
  GLdouble mv[16], pr[16];
  for (int i = 0; i < 16; ++i) mv[i] = LightModelView[i], pr[i] = LightProjection[i];
  const GLint vp[4] = {0, 0, side, side};
  Vec w{};
  EXPECT_TRUE(gluProject(p[0], p[1], p[2], mv, pr, vp, &w[0], &w[1], &w[2]));
  return w;
}

// The depth pass's eye: the apex of its frustum.
Vec LightEye() {
  lab::Frustum f;
  EXPECT_TRUE(lab::LightFrustum(LightModelView, LightProjection, &f));
  return {f.apex[0], f.apex[1], f.apex[2]};
}

lab::ProbeFigures Probe(const Vec& p, const Vec& n) {
  lab::ProbeFigures f;
  const double world[3] = {p[0], p[1], p[2]}, normal[3] = {n[0], n[1], n[2]};
  EXPECT_TRUE(lab::ProbeSurface(world, normal, lab::DepthPassInForce(), &f));
  return f;
}

TEST_F(LabProbe, ALitFloorPoint) {
  RewindTo(60);
  Passes(1);
  // On the light's side of every caster, well inside its field.
  const Vec p{-6, 0, -8};
  const lab::ProbeFigures f = Probe(p, {0, 1, 0});
  ASSERT_TRUE(f.in_field);
  const Vec w = InTexture(p, f.texture_side);
  EXPECT_NEAR(f.light_depth, w[2], 1e-6) << "the light's depth is GL's own projection";
  EXPECT_EQ(f.texel_index[0], int(w[0]));
  EXPECT_EQ(f.texel_index[1], int(w[1]));
  EXPECT_EQ(f.stored_depth, 1.0) << "the floor casts nothing: the texture holds the cleared depth";
  EXPECT_GT(f.difference, 0);
  EXPECT_EQ(f.lit, 1.0);
  const Vec eye = LightEye();
  EXPECT_NEAR(f.light_distance,
              std::sqrt((p[0] - eye[0]) * (p[0] - eye[0]) + (p[1] - eye[1]) * (p[1] - eye[1]) +
                        (p[2] - eye[2]) * (p[2] - eye[2])),
              3)
      << "the distance along the light's axis is near the distance to its eye, this close to the axis";

  // One texel's sides on the floor: the floor points one texel across s and
  // one across t, found through GL's projection by Newton's steps.
  auto on_floor = [&](double ds, double dt) {
    Vec q = p;
    for (int step = 0; step < 6; ++step) {
      const Vec at = InTexture(q, f.texture_side);
      const double h = 1e-3;
      const Vec ax = InTexture({q[0] + h, 0, q[2]}, f.texture_side), az = InTexture({q[0], 0, q[2] + h}, f.texture_side);
      const double j00 = (ax[0] - at[0]) / h, j01 = (az[0] - at[0]) / h, j10 = (ax[1] - at[1]) / h,
                   j11 = (az[1] - at[1]) / h;
      const double ex = w[0] + ds - at[0], ey = w[1] + dt - at[1], det = j00 * j11 - j01 * j10;
      q[0] += (j11 * ex - j01 * ey) / det;
      q[2] += (j00 * ey - j10 * ex) / det;
    }
    return std::hypot(q[0] - p[0], q[2] - p[2]);
  };
  EXPECT_NEAR(f.texel[0], on_floor(1, 0), 1e-3);
  EXPECT_NEAR(f.texel[1], on_floor(0, 1), 1e-3);
  // Grazing light stretches the texel along its direction.
  EXPECT_GT(std::max(f.texel[0], f.texel[1]), 1.5 * std::min(f.texel[0], f.texel[1]));

  // The polygon offset's part grows with its factor, nothing at 0.
  lab::Current().offset = 0;
  Passes(1);
  EXPECT_EQ(Probe(p, {0, 1, 0}).offset_share, 0);
  lab::Current().offset = 8;
  Passes(1);
  EXPECT_NEAR(Probe(p, {0, 1, 0}).offset_share, 2 * f.offset_share, 0.01 * f.offset_share);
}

TEST_F(LabProbe, AFloorPointInTheWallsShadow) {
  RewindTo(60);
  Passes(1);
  // Just behind the wall from the light: the ray to the light crosses the
  // wall's middle.
  const Vec eye = LightEye();
  const Vec wall{-2, 0.8, -5};
  const double t = eye[1] / (eye[1] - wall[1]);
  const Vec p{eye[0] + t * (wall[0] - eye[0]), 0, eye[2] + t * (wall[2] - eye[2])};
  const lab::ProbeFigures f = Probe(p, {0, 1, 0});
  ASSERT_TRUE(f.in_field);
  EXPECT_EQ(f.lit, 0.0) << "hidden";
  EXPECT_LT(f.difference, -0.01) << "the texture holds something well nearer the light";
  // Where the ray from the light to the point first meets the wall's box.
  const double lo[3] = {-6.5, 0, -5.25}, hi[3] = {3, 1.6, -4.75};
  double enter = 0, leave = 1;
  for (int axis = 0; axis < 3; ++axis) {
    const double d = p[axis] - eye[axis];
    double a = (lo[axis] - eye[axis]) / d, b = (hi[axis] - eye[axis]) / d;
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a);
    leave = std::min(leave, b);
  }
  ASSERT_LT(enter, leave) << "the ray meets the wall";
  const Vec hit{eye[0] + enter * (p[0] - eye[0]), eye[1] + enter * (p[1] - eye[1]), eye[2] + enter * (p[2] - eye[2])};
  // The face it enters by, turned to the light.
  Vec face{};
  for (int axis = 0; axis < 3; ++axis) {
    const double d = p[axis] - eye[axis];
    const double a = (lo[axis] - eye[axis]) / d, b = (hi[axis] - eye[axis]) / d;
    if (std::min(a, b) == enter) face[axis] = d > 0 ? -1 : 1;
  }
  // The texel holds the wall's depth there, pushed back by the offset on
  // that face's slope; its texel's middle is up to half a texel away.
  const lab::ProbeFigures on_wall = Probe(hit, face);
  const double slope = on_wall.offset_share / SHADOW_OFFSET_FACTOR;
  EXPECT_NEAR(f.stored_depth, on_wall.light_depth + on_wall.offset_share, 1.5 * slope);
}

// The teapot from the light's eye: probes over a patch of its lit side.
struct Verdicts {
  int lit = 0, hidden = 0, partly = 0;
  double worst_gap = 0;  // the largest |difference| over the offset's own slope
};
Verdicts g_verdicts;
std::vector<std::array<int, 2>> g_pixels;

void ProbeThePixels() {
  g_verdicts = Verdicts();
  for (const auto& px : g_pixels) {
    lab::RequestProbe(px[0], px[1]);
    ASSERT_TRUE(lab::UpdateProbe(lab::DepthPassInForce()));
    const lab::ProbeFigures* f = lab::CurrentProbe();
    ASSERT_NE(f, nullptr);
    if (f->lit >= 1) ++g_verdicts.lit;
    else if (f->lit <= 0) ++g_verdicts.hidden;
    else ++g_verdicts.partly;
  }
}

TEST_F(LabProbe, TheTeapotFromTheLightIsAcneStripedAtOffsetZero) {
  // The teapot's side that faces the light, as the light's camera frames it
  // in the drawing area's middle square.
  RewindTo(60);
  lab::Current().camera = lab::Camera::kLightEye;
  Passes(1);
  const lab::Area area = lab::DrawingArea();
  const int side = std::min(area.width, area.height);
  const Vec body = InTexture({0, 1.2, 5.55}, side);
  g_pixels.clear();
  for (int dy = -6; dy <= 6; dy += 2)
    for (int dx = -6; dx <= 6; dx += 2)
      g_pixels.push_back({(area.width - side) / 2 + int(body[0]) + dx, (area.height - side) / 2 + side - 1 - int(body[1]) + dy});

  Verdicts at[2];
  for (int i = 0; i < 2; ++i) {
    RewindTo(60);
    lab::Current().offset = i == 0 ? 0 : SHADOW_OFFSET_FACTOR;
    lab::Current().nearest = true;
    Passes(1, ProbeThePixels);
    at[i] = g_verdicts;
    lab::ClearProbe();
  }
  EXPECT_EQ(at[0].lit + at[0].hidden, int(g_pixels.size())) << "nearest filtering: each point lit or hidden";
  EXPECT_GT(at[0].hidden, int(g_pixels.size()) / 10) << "offset 0: the teapot shadows itself in places";
  EXPECT_GT(at[0].lit, int(g_pixels.size()) / 10) << "and not everywhere: stripes";
  EXPECT_EQ(at[1].lit, int(g_pixels.size())) << "offset 4: every point the light sees is lit";
}

TEST_F(LabProbe, AtOffsetZeroTheDifferenceIsWithinTheSlopeAndTheOffsetLiftsIt) {
  RewindTo(60);
  lab::Current().nearest = true;
  lab::Current().paused = true;
  Passes(1);
  // The teapot's widest ring, on the side the light looks at: a corner of
  // its patches, where the drawn mesh passes through the surface itself.
  const Vec p{0, 0.9, 5.5}, n{0, 0, -1};
  for (float factor : {0.0f, SHADOW_OFFSET_FACTOR}) {
    SCOPED_TRACE(factor);
    lab::Current().offset = factor;
    Passes(1);
    const lab::ProbeFigures f = Probe(p, n);
    // The slope per texel: the offset's part at factor 1.
    lab::Current().offset = 1;
    Passes(1);
    const double slope = Probe(p, n).offset_share;
    ASSERT_GT(slope, 0);
    if (factor == 0) {
      EXPECT_EQ(f.offset_share, 0);
      EXPECT_LT(std::fabs(f.difference), 1.5 * slope) << "the texel holds the surface's own depth, a texel's slope off";
    } else {
      EXPECT_NEAR(f.offset_share, factor * slope, 1e-6);
      EXPECT_GT(f.difference, (factor - 1.5) * slope) << "the offset pushes the stored depth behind the surface";
      EXPECT_EQ(f.lit, 1.0);
    }
  }
}

// The marks: the point's cross in the picture, its texel in the depth view.
std::vector<unsigned char> g_area;
void KeepArea() { g_area = labtest::ReadArea(); }

bool Yellow(const unsigned char* p) { return p[0] > 200 && p[1] > 170 && p[2] < 90; }

TEST_F(LabProbe, ThePointAndItsTexelAreMarked) {
  RewindTo(60);
  lab::Current().depth_view = true;
  lab::Current().paused = true;
  Passes(1);
  const lab::Area area = lab::DrawingArea();
  // A floor point, in the picture: where the camera shows it.
  const double world[3] = {-6, 0, -8};
  const auto at_window = demotest::WindowPoint(world);
  const int px = int(at_window[0]) - area.x, py = int(at_window[1]) - area.y;
  lab::RequestProbe(px, area.height - 1 - py);
  Passes(1, KeepArea);
  const lab::ProbeFigures* f = lab::CurrentProbe();
  ASSERT_NE(f, nullptr) << "the pixel holds a surface";
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(f->world[i], world[i], 0.1) << "the probe found the floor point";
  // The cross's arms, a few pixels from its middle.
  int yellow = 0;
  for (int d = 3; d <= 5; ++d)
    for (const auto& [dx, dy] : {std::pair{d, 0}, std::pair{-d, 0}, std::pair{0, d}, std::pair{0, -d}})
      yellow += Yellow(&g_area[(size_t(py + dy) * area.width + px + dx) * 3]);
  EXPECT_GE(yellow, 10) << "the cross marks the point";
  // Its texel in the inset, at the same place in the texture.
  const lab::InsetPlace at = lab::DepthInsetPlace();
  const int tx = at.x + int((f->texel_index[0] + 0.5) * at.side / f->texture_side);
  const int ty = at.y + int((f->texel_index[1] + 0.5) * at.side / f->texture_side);
  int marked = 0;
  for (int dy = -5; dy <= 5; ++dy)
    for (int dx = -5; dx <= 5; ++dx) marked += Yellow(&g_area[(size_t(ty + dy) * area.width + tx + dx) * 3]);
  EXPECT_GE(marked, 8) << "the texel is marked in the depth view";

  // A click on the sky ends the probe.
  lab::RequestProbe(area.width - 20, 5);
  Passes(1);
  EXPECT_EQ(lab::CurrentProbe(), nullptr);
}

}  // namespace
