// The lab's views, headless: the depth inset shows the real shadow texture
// with grey growing away from the light, the frustum's lines meet at the
// light, one pass alone is that pass, a polygon offset of 0 speckles lit
// faces with acne, and no view leaves any GL state changed.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "cameras.h"
#include "depth_inset.h"
#include "lab.h"
#include "texel_grid.h"
#include "frustum.h"
#include "lab_fixture.h"
#include "umbrafield.h"

using namespace lumicore;
using namespace umbrafield;

namespace {

using LabViews = labtest::LabTest;

// ------------------------------------------------------------ depth inset
// The only caster: a level square at y = 2 over most of the world, its
// distance from the light growing smoothly across the shadow texture.
void LevelSquare() {
  glBegin(GL_QUADS);
  glNormal3f(0, 1, 0);
  glVertex3f(-7, 2, 7);
  glVertex3f(7, 2, 7);
  glVertex3f(7, 2, -7);
  glVertex3f(-7, 2, -7);
  glEnd();
}

// The texture's depth at (s, t) as GL_LINEAR reads it, edges clamped.
double Bilinear(const std::vector<GLfloat>& depth, int side, double s, double t) {
  // Scaling by the side and subtracting half a texel puts texel centres on whole numbers, since
  // GL's texel i has its centre at (i + 0.5) / side. With side 4 and s = 0.5, u is 1.5, so x0 is
  // 1, fx is 0.5 and the result lies halfway between texels 1 and 2.
  const double u = s * side - 0.5, v = t * side - 0.5;
  const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
  const double fx = u - x0, fy = v - y0;
  auto at = [&](int x, int y) {
    // Clamping each index repeats the outermost texel, as clamp-to-edge does. Near s = 0, x0 is -1
    // and reads texel 0.
    x = std::clamp(x, 0, side - 1);
    y = std::clamp(y, 0, side - 1);
    return double(depth[size_t(y) * side + x]);
  };
  // The result blends two rows, each mixed across x by fx, and then blends the rows across y by
  // fy. The four weights sum to 1.
  return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) + (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

TEST_F(LabViews, DepthInsetShowsTheShadowTextureGreyerAwayFromTheLight) {
  RewindTo(60);
  glLoadIdentity();
  // No polygon offset: the texture holds the square's own depths.
  glPolygonOffset(0, 0);
  // LevelSquare is the only caster drawn into the shadow texture here. The depth read further down
  // takes whatever GL_TEXTURE_2D is bound at that point, so it relies on this texture still being
  // bound after the inset is drawn.
  GenTexShadow(LevelSquare, LightModelView, LightProjection, kShadowSize, kShadowDepth, kShadowZoom);
  // Puts back the lab's usual offset factor with zero units, so later frames are not left without
  // an offset.
  glPolygonOffset(lumicore::SHADOW_OFFSET_FACTOR, 0);
  // The light's place is copied now, from the position this depth pass used, so distances are
  // measured from the point that produced the depths.
  const float eye[3] = {LightPosition[0], LightPosition[1], LightPosition[2]};
  OpenGL_Draw2D();
  ApplyCamera();
  glClear(GL_COLOR_BUFFER_BIT);
  // The inset has to show raw depths rather than comparison results. The check below makes sure
  // the compare mode is back on afterwards, so later shadow lookups still compare.
  lab::DrawDepthInset();
  GLint compare = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &compare);
  EXPECT_EQ(compare, GL_COMPARE_R_TO_TEXTURE) << "the comparison is on again";

  float nearest = 0, farthest = 0;
  // The inset stretches the greys between these two depths. For example, a depth halfway between
  // nearest and farthest should come out near 127.5.
  ASSERT_TRUE(lab::WorldDepthRange(LightModelView, LightProjection, &nearest, &farthest));
  const int side = kShadowSize;
  std::vector<GLfloat> depth(size_t(side) * side);
  // Level 0 comes back as floats, row by row, so texel (x, y) sits at y * side + x, the layout
  // Bilinear indexes.
  glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  const lab::InsetPlace at = lab::DepthInsetPlace();
  std::vector<unsigned char> rgb(size_t(at.side) * at.side * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The inset's place is given relative to the drawing viewport, so the viewport's origin is added
  // before reading the window.
  glReadPixels(viewport[0] + at.x, viewport[1] + at.y, at.side, at.side, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());

  GLdouble mv[16], pr[16];
  for (int i = 0; i < 16; ++i) mv[i] = LightModelView[i], pr[i] = LightProjection[i];
  // With a unit viewport, gluUnProject takes texture coordinates (s, t) and a depth in [0, 1] and
  // maps them straight back to world space through the light's matrices.
  const GLint unit[4] = {0, 0, 1, 1};
  // std::map keeps its keys sorted, so the loop over bins further down visits distances in
  // increasing order.
  std::map<int, std::pair<double, int>> grey_by_distance;  // whole units from the light: grey sum, count
  int square = 0, background = 0;
  // Sampling every other pixel and skipping a two-pixel rim keeps the samples away from the
  // inset's outermost pixels.
  for (int y = 2; y < at.side - 2; y += 2)
    for (int x = 2; x < at.side - 2; x += 2) {
      const unsigned char* p = &rgb[(size_t(y) * at.side + x) * 3];
      // This takes the pixel's centre as a texture coordinate, which assumes the inset maps the
      // whole texture onto at.side pixels.
      const double s = (x + 0.5) / at.side, t = (y + 0.5) / at.side;
      const double d = Bilinear(depth, side, s, t);
      // A bilinear depth reaches 1 only when every texel carrying weight holds the cleared depth,
      // so these are pixels with no caster at all under them.
      if (d >= 1) {
        // Where no caster stands: the tint the scale names.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], 255 * lab::kNothingTint[c], 2) << "tinted at " << x << "," << y;
        ++background;
        continue;
      }
      // Pixels whose texels touch the cleared depth are tinted by the
      // filter's share.
      bool beside = false;
      // A 5 by 5 block around the pixel's texel catches any cleared texel the filter might mix in.
      // Such pixels can carry part of the tint, so they are left out of the grey check.
      for (int j = -2; j <= 2; ++j)
        for (int i = -2; i <= 2; ++i)
          beside = beside || depth[size_t(std::clamp(int(t * side) + j, 0, side - 1)) * side +
                                   std::clamp(int(s * side) + i, 0, side - 1)] >= 1;
      if (beside) continue;
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "grey at " << x << "," << y;
      // The expected grey is the depth's share of the range from nearest to farthest, clamped to
      // [0, 1]. With nearest 0.9 and farthest 0.95, a depth of 0.925 gives 127.5.
      const double expected = 255 * std::clamp((d - nearest) / (farthest - nearest), 0.0, 1.0);
      EXPECT_NEAR(p[0], expected, 4) << "at " << x << "," << y << " depth " << d << " got " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
      // Well inside the square: where the light sees it, how far from the light.
      const int cx = int(s * side), cy = int(t * side);
      // Only texels with no cleared depth in their 5 by 5 block are unprojected. Elsewhere, the
      // filtered depth would be pulled toward 1 and land off the square.
      bool inside = true;
      for (int j = -2; j <= 2; ++j)
        for (int i = -2; i <= 2; ++i) inside = inside && depth[size_t(std::clamp(cy + j, 0, side - 1)) * side + std::clamp(cx + i, 0, side - 1)] < 1;
      if (!inside) continue;
      GLdouble wx, wy, wz;
      // Sending (s, t, d) back through the light's matrices should land on the caster's plane at y
      // = 2.
      ASSERT_TRUE(gluUnProject(s, t, d, mv, pr, unit, &wx, &wy, &wz));
      EXPECT_NEAR(wy, 2, 0.05) << "the texel is on the square";
      const double distance = std::sqrt((wx - eye[0]) * (wx - eye[0]) + (wy - eye[1]) * (wy - eye[1]) + (wz - eye[2]) * (wz - eye[2]));
      // The distance is truncated to a whole unit for binning, so 5.7 units falls in bin 5.
      auto& bin = grey_by_distance[int(distance)];
      bin.first += p[0];
      ++bin.second;
      ++square;
    }
  ASSERT_GT(square, 500) << "the square fills much of the inset";
  ASSERT_GT(background, 100) << "the cleared depth shows around it";
  double previous = -1, lowest = 255, highest = 0;
  for (const auto& [distance, bin] : grey_by_distance) {
    // Bins with fewer than 10 samples take no part in the ordering or in the spread.
    if (bin.second < 10) continue;
    const double mean = bin.first / bin.second;
    // The check is strictly greater, so two neighbouring bins with the same mean grey fail it.
    EXPECT_GT(mean, previous) << "grey grows away from the light, at " << distance << " units";
    previous = mean;
    lowest = std::min(lowest, mean);
    highest = std::max(highest, mean);
  }
  EXPECT_GT(highest - lowest, 80) << "the stretch spreads the square's depths over the greys";
}

// --------------------------------------------------------------- frustum
struct Feedback {
  // Both ends of each line and each point are kept as window x and y. The depth value from the
  // feedback is dropped.
  std::vector<std::pair<std::array<double, 2>, std::array<double, 2>>> lines;
  std::vector<std::array<double, 2>> points;
};

Feedback CaptureFrustum() {
  std::vector<GLfloat> buffer(1 << 16);
  glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  lab::DrawLightFrustum();
  // Switching back to render mode returns the number of floats written. If that count is negative,
  // the loop never runs, and the checks on f's lines and points fail instead.
  const GLint count = glRenderMode(GL_RENDER);
  Feedback f;
  for (GLint i = 0; i < count;) {
    const GLint token = GLint(buffer[i++]);
    // In GL_3D feedback, a line token is followed by two vertices of three floats each. Only x and
    // y of each vertex are taken, and the index then skips all six floats.
    if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      f.lines.push_back({{buffer[i], buffer[i + 1]}, {buffer[i + 3], buffer[i + 4]}});
      i += 6;
    } else if (token == GL_POINT_TOKEN) {
      f.points.push_back({buffer[i], buffer[i + 1]});
      i += 3;
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      i += 1;
    } else {
      // Parsing stops at the first token whose length this loop does not know, because every float
      // after it would be read out of step.
      ADD_FAILURE() << "unexpected feedback token " << token;
      break;
    }
  }
  return f;
}

std::array<double, 2> Project(const double (&p)[3]) {
  // Only x and y of demotest::WindowPoint's result are kept, to match the two-coordinate points
  // taken from the feedback.
  const auto w = demotest::WindowPoint(p);
  return {w[0], w[1]};
}

double Distance(const std::array<double, 2>& a, const std::array<double, 2>& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}

// How far p lies from the line through a and b, in pixels.
double OffLine(const std::array<double, 2>& p, const std::array<double, 2>& a, const std::array<double, 2>& b) {
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  // The 2D cross product of the line's direction with p - a, divided by the line's length, is the
  // perpendicular distance. With a = (0, 0), b = (10, 0) and p = (3, 4), it gives 40 / 10 = 4.
  return std::fabs(dx * (p[1] - a[1]) - dy * (p[0] - a[0])) / std::hypot(dx, dy);
}

TEST_F(LabViews, FrustumLinesMeetAtTheLightAndPassThroughTheNearCorners) {
  // A view from low down, turned so that the light stands in it.
  XRot = -40;
  YRot = -60;
  RewindTo(60);
  // This is taken before the pass, because the frame's depth pass uses this position and the
  // running light moves on after it.
  const double shadow_light[3] = {LightPosition[0], LightPosition[1], LightPosition[2]};
  Passes(1);
  lab::Frustum frustum;
  ASSERT_TRUE(lab::LightFrustum(LightModelView, LightProjection, &frustum));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(frustum.apex[i], shadow_light[i], 1e-3) << "the apex is the depth pass's light";

  const auto apex = Project(frustum.apex);
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  // The apex must lie strictly inside the viewport; otherwise the edges leaving it could be
  // clipped and never reach the feedback.
  ASSERT_TRUE(apex[0] > vp[0] && apex[0] < vp[0] + vp[2] && apex[1] > vp[1] && apex[1] < vp[1] + vp[3])
      << "the light is in view";
  const Feedback f = CaptureFrustum();
  int from_apex = 0;
  for (const auto& [a, b] : f.lines) {
    // Only lines whose first end lies within half a pixel of the projected apex count, so the test
    // needs the frustum's edges to be drawn starting from the light.
    if (Distance(a, apex) > 0.5) continue;
    ++from_apex;
    double nearest_corner = 1e9;
    // Each edge leaving the apex must pass, when extended, within half a pixel of at least one
    // projected near-plane corner.
    for (const auto& corner : frustum.near_corners) nearest_corner = std::min(nearest_corner, OffLine(Project(corner), a, b));
    EXPECT_LT(nearest_corner, 0.5) << "an edge from the light passes through a corner of the near plane";
  }
  EXPECT_EQ(from_apex, 4) << "four edges leave the light";

  // The marker stands where the light now is: one step on from where the
  // depth pass saw it.
  ASSERT_EQ(f.points.size(), 1u);
  const double light[3] = {LightPosition[0], LightPosition[1], LightPosition[2]};
  EXPECT_LT(Distance(f.points[0], Project(light)), 0.5);
  // More than two pixels between the marker and the apex shows the marker follows the light's
  // current place, not the one the depth pass used.
  EXPECT_GT(Distance(f.points[0], apex), 2) << "the running light is a step ahead of its frustum";

  // Held, the light stays where the depth pass saw it.
  lab::Current().paused = true;
  Passes(2);
  const Feedback held = CaptureFrustum();
  ASSERT_EQ(held.points.size(), 1u);
  // The frustum is computed again from the matrices left by the held passes, so the apex compared
  // is the held light's.
  ASSERT_TRUE(lab::LightFrustum(LightModelView, LightProjection, &frustum));
  EXPECT_LT(Distance(held.points[0], Project(frustum.apex)), 0.5) << "the held light is the frustum's apex";
}

// ------------------------------------------------------ one pass alone
std::vector<unsigned char> g_area;
void KeepArea() { g_area = labtest::ReadAreaWithoutCaption(); }

TEST_F(LabViews, ComparisonAloneIsWhiteWhereLitAndBlackWhereHidden) {
  RewindTo(60);
  lab::Current().pass = lab::PassAlone::kComparison;
  Passes(1, KeepArea);
  long white = 0, black = 0, between = 0;
  for (size_t i = 0; i < g_area.size(); i += 3) {
    const int r = g_area[i], g = g_area[i + 1], b = g_area[i + 2];
    // Red, green and blue may differ by at most one level, which allows for rounding.
    ASSERT_LE(std::max({std::abs(r - g), std::abs(g - b)}), 1) << "no colour at pixel " << i / 3;
    if (r >= 250) ++white;
    else if (r <= 5) ++black;
    else ++between;
  }
  // Each pixel takes three bytes, so n is the drawing area's pixel count.
  const double n = double(g_area.size() / 3);
  EXPECT_GT(white / n, 0.2) << "the lit world";
  EXPECT_GT(black / n, 0.3) << "the hidden world and the background";
  EXPECT_LT(between / n, 0.1) << "grey only where the filter blends the edges";
}

std::vector<unsigned char> g_before_shadow;
TEST_F(LabViews, TexturedAloneIsTheTexturedPass) {
  // The demo's own frame, with the picture taken just before its shadow pass.
  static const FrameHooks before_shadow = {nullptr, nullptr, [] {
                                             // The hook reads the area first and only then draws
                                             // BaseScena, so the picture kept is what the frame
                                             // held just before that draw.
                                             g_before_shadow = labtest::ReadArea();
                                             BaseScena();
                                           }};
  RewindTo(60);
  SetFrameHooks(&before_shadow);
  LoopPass();
  // The hooks are cleared so the lab's own pass that follows is not captured by them.
  SetFrameHooks(nullptr);
  RewindTo(60);
  lab::Current().pass = lab::PassAlone::kTextured;
  Passes(1, KeepArea);
  // The demo's picture still holds its caption, which ReadAreaWithoutCaption leaves out of the
  // lab's. Blacking it out makes the two comparable.
  labtest::BlackOutCaption(&g_before_shadow);
  ASSERT_EQ(g_area.size(), g_before_shadow.size());
  EXPECT_TRUE(g_area == g_before_shadow) << "the textured view is the textured pass, pixel for pixel";
}

// ------------------------------------------------------------------ acne
// A face the light sees whatever its place on its circle, nothing above it
// to shade it: the top of the pyramid's highest slab, short of its edges.
// Its corners in order around it.
constexpr float kTopY = 3, kTopHalf = 0.45f;
// The corners run counter-clockwise seen from +y, the same order as LevelSquare. InsideQuad
// accepts either order.
const double kLitFace[4][3] = {
    {-kTopHalf, kTopY, kTopHalf}, {kTopHalf, kTopY, kTopHalf}, {kTopHalf, kTopY, -kTopHalf}, {-kTopHalf, kTopY, -kTopHalf}};

bool InsideQuad(const std::array<std::array<double, 2>, 4>& q, double x, double y) {
  bool pos = false, neg = false;
  for (int i = 0; i < 4; ++i) {
    const auto& a = q[i];
    const auto& b = q[(i + 1) % 4];
    // c is the 2D cross product of an edge with the point's offset from that edge's start. A point
    // inside a convex quad lies on one side of every edge.
    const double c = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    pos = pos || c > 0;
    neg = neg || c < 0;
  }
  // A point counts as inside unless some edge puts it on each side. A point exactly on an edge
  // gives c = 0 and is still inside.
  return !(pos && neg);
}

// Dark pixels and all pixels of the lit face in the comparison view.
std::pair<long, long> g_speckles;
void CountSpeckles() {
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  const std::vector<unsigned char> rgb = labtest::ReadArea();
  std::array<std::array<double, 2>, 4> q;
  for (int i = 0; i < 4; ++i) {
    // The face's corners are projected to window coordinates, then shifted by the viewport's
    // origin to line up with the area's rows and columns.
    q[i] = Project(kLitFace[i]);
    q[i][0] -= vp[0];
    q[i][1] -= vp[1];
  }
  long dark = 0, all = 0;
  for (int y = 0; y < vp[3]; ++y)
    for (int x = 0; x < vp[2]; ++x) {
      // Each pixel is tested at its centre. Only pixels inside the face's outline are counted.
      if (!InsideQuad(q, x + 0.5, y + 0.5)) continue;
      ++all;
      // A pixel counts as dark when its red byte is under 128; in the comparison view, pixels are
      // grey.
      dark += rgb[(size_t(y) * vp[2] + x) * 3] < 128;
    }
  g_speckles = {dark, all};
}

TEST_F(LabViews, NoPolygonOffsetSpecklesALitFaceWithAcne) {
  // Three frames put the light at three places on its circle, so the acne found is not tied to one
  // light position.
  for (int frame : {30, 60, 90}) {
    SCOPED_TRACE(frame);
    double fraction[2];
    for (int i = 0; i < 2; ++i) {
      RewindTo(frame);
      // The first run has no polygon offset; the second uses the lab's usual factor. Both show the
      // comparison pass alone.
      lab::Current().offset = i == 0 ? 0 : lumicore::SHADOW_OFFSET_FACTOR;
      lab::Current().pass = lab::PassAlone::kComparison;
      Passes(1, CountSpeckles);
      // At least 200 pixels of the face must be in view for the dark fraction to mean anything.
      ASSERT_GT(g_speckles.second, 200) << "the face is in view";
      fraction[i] = double(g_speckles.first) / g_speckles.second;
    }
    EXPECT_GT(fraction[0], 0.2) << "offset 0 speckles the lit face";
    EXPECT_LT(fraction[1], 0.01) << "offset 4 leaves it lit";
  }
}

// ------------------------------------------------- the light's two cameras
// The picture's colours and depths, as the frame left them.
struct Picture {
  // x, y, w and h are the viewport at the time of the callback. rgb and depth cover exactly that
  // rectangle.
  int x, y, w, h;  // the viewport
  std::vector<unsigned char> rgb;
  std::vector<GLfloat> depth;
  GLfloat projection[16], model_view[16];
};
Picture g_picture;
void KeepPicture() {
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  Picture& p = g_picture;
  // Aggregate assignment sizes both buffers to the current viewport and zeroes the matrices before
  // they are read.
  p = {vp[0], vp[1], vp[2], vp[3], std::vector<unsigned char>(size_t(vp[2]) * vp[3] * 3),
       std::vector<GLfloat>(size_t(vp[2]) * vp[3]), {}, {}};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(vp[0], vp[1], vp[2], vp[3], GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
  // The depth is read over the same rectangle, so index k refers to the same pixel in rgb and
  // depth.
  glReadPixels(vp[0], vp[1], vp[2], vp[3], GL_DEPTH_COMPONENT, GL_FLOAT, p.depth.data());
  glGetFloatv(GL_PROJECTION_MATRIX, p.projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, p.model_view);
}

TEST_F(LabViews, TheLightsEyeSeesWhatTheDepthTextureHolds) {
  double hidden[2];
  for (int i = 0; i < 2; ++i) {
    RewindTo(60);
    lab::Current().camera = lab::Camera::kLightEye;
    lab::Current().pass = lab::PassAlone::kComparison;
    lab::Current().offset = i == 0 ? 0 : SHADOW_OFFSET_FACTOR;
    Passes(1, KeepPicture);
    if (i == 1) {
      // A tolerance of zero means the light's-eye camera must use the light's matrices exactly.
      demotest::ExpectMatrixNear(g_picture.projection, LightProjection, 0, "projection");
      demotest::ExpectMatrixNear(g_picture.model_view, LightModelView, 0, "view");
      const lab::Area area = lab::DrawingArea();
      // The light's view is square, centred in the drawing area. For an 800 by 600 area, the side
      // is 600 and x is offset by 100.
      const int side = std::min(area.width, area.height);
      EXPECT_EQ(g_picture.w, side);
      EXPECT_EQ(g_picture.h, side);
      EXPECT_EQ(g_picture.x, area.x + (area.width - side) / 2) << "the light's square, in the middle";
      EXPECT_EQ(g_picture.y, area.y + (area.height - side) / 2);
    }
    // Every surface the light's camera shows, the light sees: only acne
    // darkens it.
    long world = 0, dark = 0;
    for (size_t k = 0; k < g_picture.depth.size(); ++k) {
      // A depth of 1 means nothing was drawn at that pixel, so the background is left out of the
      // share.
      if (g_picture.depth[k] >= 1) continue;
      ++world;
      dark += g_picture.rgb[k * 3] < 128;
    }
    ASSERT_GT(world, 20000) << "the world fills much of the light's view";
    hidden[i] = double(dark) / world;
  }
  EXPECT_GT(hidden[0], 0.05) << "offset 0: acne on what the light sees";
  EXPECT_LT(hidden[1], 0.02) << "offset 4: what the light sees is lit";
}

TEST_F(LabViews, TheObserverFramesTheWholeFrustumAndTintsTheFloorInItsField) {
  RewindTo(60);
  // Pausing keeps the light, and so its frustum, in the same place for both passes.
  lab::Current().paused = true;
  Passes(1, KeepArea);
  const std::vector<unsigned char> demo = g_area;
  lab::Current().camera = lab::Camera::kObserver;
  Passes(1, KeepPicture);
  lab::Frustum f;
  ASSERT_TRUE(lab::LightFrustum(LightModelView, LightProjection, &f));
  GLdouble mv[16], pr[16];
  // These are the observer's own matrices and viewport, taken during its pass, so the frustum's
  // points are projected as the observer drew them.
  for (int i = 0; i < 16; ++i) mv[i] = g_picture.model_view[i], pr[i] = g_picture.projection[i];
  const GLint vp[4] = {g_picture.x, g_picture.y, g_picture.w, g_picture.h};
  std::vector<std::array<double, 3>> corners = {{f.apex[0], f.apex[1], f.apex[2]}};
  for (const auto& c : f.far_corners) corners.push_back({c[0], c[1], c[2]});
  for (const auto& c : f.near_corners) corners.push_back({c[0], c[1], c[2]});
  for (const auto& c : corners) {
    double x, y, z;
    // The apex and all eight corners must project strictly inside the viewport, with depths
    // between the observer's near and far planes.
    ASSERT_TRUE(gluProject(c[0], c[1], c[2], mv, pr, vp, &x, &y, &z));
    EXPECT_GT(x, vp[0]);
    EXPECT_LT(x, vp[0] + vp[2]);
    EXPECT_GT(y, vp[1]);
    EXPECT_LT(y, vp[1] + vp[3]);
    EXPECT_GT(z, 0) << "in front of the observer";
    EXPECT_LT(z, 1);
  }
  // The tint: orange where the demo's camera showed no such colour.
  long tinted = 0;
  for (size_t k = 0; k < g_picture.rgb.size(); k += 3) {
    const unsigned char* p = &g_picture.rgb[k];
    // A pixel counts as tinted when its red exceeds blue by more than 60 and green by more than
    // 20.
    tinted += p[0] > p[2] + 60 && p[0] > p[1] + 20;
  }
  EXPECT_GT(tinted, 300) << "the floor in the light's field is tinted";
}

// Twice the area is the shoelace sum over x and z. The y coordinate is ignored because every point
// lies on the floor. A unit square gives 1.
double Area(const std::vector<std::array<double, 3>>& polygon) {
  double twice = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const auto& a = polygon[i];
    const auto& b = polygon[(i + 1) % polygon.size()];
    twice += a[0] * b[2] - b[0] * a[2];
  }
  return std::fabs(twice) / 2;
}

TEST_F(LabViews, TheFloorInTheLightsFieldIsWhatItsCameraSees) {
  // The whole floor is a square of side 2 * kFloorHalfSide, so its area is 4 * kFloorHalfSide².
  const double floor = 4.0 * kFloorHalfSide * kFloorHalfSide;
  for (float zoom : {1.0f, kShadowZoom}) {
    SCOPED_TRACE(zoom);
    RewindTo(60);
    lab::Current().zoom = zoom;
    Passes(1);
    const auto polygon = lab::FloorInField(LightModelView, LightProjection);
    ASSERT_GE(polygon.size(), 3u);
    for (const auto& c : polygon) {
      EXPECT_NEAR(c[1], 0, 1e-9) << "on the floor";
      GLdouble mv[16], pr[16];
      for (int i = 0; i < 16; ++i) mv[i] = LightModelView[i], pr[i] = LightProjection[i];
      // A unit viewport makes s, t and r texture coordinates. Every point of the polygon must fall
      // in [0, 1], allowing a tolerance of 1e-6.
      const GLint unit[4] = {0, 0, 1, 1};
      double s, t, r;
      ASSERT_TRUE(gluProject(c[0], c[1], c[2], mv, pr, unit, &s, &t, &r));
      for (double v : {s, t, r}) {
        EXPECT_GT(v, -1e-6) << "inside the light's field";
        EXPECT_LT(v, 1 + 1e-6) << "inside the light's field";
      }
    }
    if (zoom == 1.0f) EXPECT_NEAR(Area(polygon), floor, 1e-6) << "the 45-degree field holds the whole floor";
    else EXPECT_LT(Area(polygon), floor - 10) << "the demo's zoom leaves the floor's corners out";
  }
}

// ---------------------------------------------------------- the texel grid
TEST_F(LabViews, TheTexelGridLaysOneCheckerSquareOnEachShadowTexel) {
  int transitions[2] = {};
  // Texels still larger than the picture's pixels on the floor.
  const int sizes[2] = {128, 256};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(sizes[i]);
    RewindTo(60);
    // Settings are reset first, so nothing an earlier test changed leaks into either size.
    lab::Current() = lab::Settings();
    lab::Current().paused = true;
    lab::Current().size = sizes[i];
    // The picture without the grid is kept so that only the colour the grid adds is compared.
    Passes(1, KeepArea);
    const std::vector<unsigned char> plain = g_area;
    lab::Current().texel_grid = true;
    Passes(1, KeepPicture);
    const Picture grid = g_picture;
    GLdouble mv[16], pr[16], lmv[16], lpr[16];
    for (int k = 0; k < 16; ++k)
      mv[k] = grid.model_view[k], pr[k] = grid.projection[k], lmv[k] = LightModelView[k], lpr[k] = LightProjection[k];
    const GLint vp[4] = {grid.x, grid.y, grid.w, grid.h};
    // A viewport the size of the texture makes gluProject return texel coordinates: int(s) and
    // int(t) give the texel.
    const GLint texture[4] = {0, 0, sizes[i], sizes[i]};
    int checked = 0, agree = 0, previous = -1;
    // Across the floor's middle row: which square each pixel shows against
    // which texel its point falls in.
    const int y = grid.h / 3;
    for (int x = 0; x < grid.w; ++x) {
      const size_t k = size_t(y) * grid.w + x;
      const float d = grid.depth[k];
      if (d >= 1) continue;
      double wx, wy, wz, s, t, r;
      ASSERT_TRUE(gluUnProject(vp[0] + x + 0.5, vp[1] + y + 0.5, d, mv, pr, vp, &wx, &wy, &wz));
      if (std::fabs(wy) > 0.01) continue;  // the floor alone
      ASSERT_TRUE(gluProject(wx, wy, wz, lmv, lpr, texture, &s, &t, &r));
      // Points the light's texture does not cover have no texel and are skipped.
      if (s < 0 || t < 0 || s >= sizes[i] || t >= sizes[i]) continue;
      const int colour = lab::CheckerOf(int(s), int(t));
      // Each change of checker colour along the row counts one transition, and doubling the
      // texture's side should about double them.
      if (colour != previous && previous >= 0) ++transitions[i];
      previous = colour;
      // Away from the texels' edges: which colour the picture shows there.
      if (std::min({s - std::floor(s), std::ceil(s) - s, t - std::floor(t), std::ceil(t) - t}) < 0.2) continue;
      const int dr = int(grid.rgb[k * 3]) - plain[k * 3], db = int(grid.rgb[k * 3 + 2]) - plain[k * 3 + 2];
      ++checked;
      // A pixel counts as showing colour 1 when the grid raised its blue more than its red,
      // compared with the plain picture.
      agree += (db > dr) == (colour == 1);
    }
    ASSERT_GT(checked, 50);
    EXPECT_GT(agree, checked * 97 / 100) << "each pixel shows its own texel's square";
  }
  // A factor of 1.6 rather than 2 leaves room for row pixels lost to the skips above.
  EXPECT_GT(transitions[1], 1.6 * transitions[0]) << "twice the texels, twice the squares across the floor";
}

// ----------------------------------------------------- the state contract
TEST_F(LabViews, NoViewChangesTheFramesState) {
  RewindTo(60);
  LoopPass();
  // The reference is the GL state after a plain demo frame. Every case must leave exactly that
  // state.
  const labtest::GlState demo = labtest::ReadGlState();
  struct Case {
    const char* name;
    void (*set)(lab::Settings& s);
  };
  const Case cases[] = {
      {"no view", [](lab::Settings&) {}},
      {"depth", [](lab::Settings& s) { s.depth_view = true; }},
      {"frustum", [](lab::Settings& s) { s.frustum_view = true; }},
      {"textured", [](lab::Settings& s) { s.pass = lab::PassAlone::kTextured; }},
      {"comparison", [](lab::Settings& s) { s.pass = lab::PassAlone::kComparison; }},
      {"texels", [](lab::Settings& s) { s.texel_grid = true; }},
      {"error", [](lab::Settings& s) { s.error_view = true; }},
      {"all", [](lab::Settings& s) {
         s.depth_view = s.frustum_view = s.texel_grid = s.error_view = true;
         s.pass = lab::PassAlone::kComparison;
       }},
  };
  // The light's eye and the observer are other cameras: they change the
  // view by design, and the next frame's set-up puts the demo's back.
  for (const Case& c : cases) {
    RewindTo(60);
    // Settings are reset before each case, so only that case's view differs from the defaults.
    lab::Current() = lab::Settings();
    c.set(lab::Current());
    Passes(1);
    labtest::ExpectSameState(demo, labtest::ReadGlState(), c.name);
  }
}

}  // namespace
