// The triangles a scene draws, captured through feedback: known shapes come
// back in world coordinates whatever the matrices in force, polygons are
// fanned, faces turned either way are kept, what leaves the box is clipped
// to it, a scene too large for the first buffer is captured whole, and the
// GL state is left as it was found.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "gl_context.h"

namespace {

using namespace lumicore;

using Capture = testgl::GLTest;
using P3 = std::array<double, 3>;

constexpr float kLow[3] = {-4, -3, -5}, kHigh[3] = {6, 7, 2};

P3 Corner(const std::vector<float>& t, size_t triangle, int corner) {
  const float* v = &t[triangle * 9 + size_t(corner) * 3];
  return {v[0], v[1], v[2]};
}

double Area(const std::vector<float>& t, size_t triangle) {
  const P3 a = Corner(t, triangle, 0), b = Corner(t, triangle, 1), c = Corner(t, triangle, 2);
  const P3 u = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const P3 n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

double TotalArea(const std::vector<float>& t) {
  double sum = 0;
  for (size_t i = 0; i < t.size() / 9; ++i) sum += Area(t, i);
  return sum;
}

// A box of 2 by 3 by 4 units placed at (1, -1, -2), from Cubo2.
void Box() { Cubo2(1, -1, -2, -1, 0, -2, 1, 3, 2, 0.5f); }

TEST_F(Capture, ABoxComesBackAsItsTwelveTrianglesInWorldCoordinates) {
  // Whatever the caller's matrices: the capture uses its own.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-1, 1, -1, 1, 1, 50);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(3, 2, -20);
  glRotatef(30, 1, 1, 0);
  glEnable(GL_CULL_FACE);
  std::vector<float> t;
  ASSERT_EQ(CaptureGLTriangles(Box, kLow, kHigh, t), 12) << "six faces, two triangles each, none culled";
  ASSERT_EQ(t.size(), 12u * 9);
  for (size_t i = 0; i < 12; ++i)
    for (int c = 0; c < 3; ++c) {
      const P3 p = Corner(t, i, c);
      // Every corner is one of the box's: x 0 or 2, y -1 or 2, z -4 or 0.
      EXPECT_NEAR(std::min(std::fabs(p[0] - 0), std::fabs(p[0] - 2)), 0, 1e-4) << i << "," << c;
      EXPECT_NEAR(std::min(std::fabs(p[1] + 1), std::fabs(p[1] - 2)), 0, 1e-4) << i << "," << c;
      EXPECT_NEAR(std::min(std::fabs(p[2] + 4), std::fabs(p[2] - 0)), 0, 1e-4) << i << "," << c;
    }
  EXPECT_NEAR(TotalArea(t), 2 * (2 * 3 + 3 * 4 + 2 * 4), 1e-3) << "the box's surface";
}

// A pentagon in the plane z = 1 and a clockwise triangle in z = -1.
void PentagonAndClockwise() {
  glBegin(GL_POLYGON);
  for (int i = 0; i < 5; ++i) glVertex3d(2 * std::cos(i * 2 * M_PI / 5), 2 * std::sin(i * 2 * M_PI / 5), 1);
  glEnd();
  glBegin(GL_TRIANGLES);
  glVertex3f(0, 0, -1);
  glVertex3f(0, 1, -1);
  glVertex3f(1, 0, -1);
  glEnd();
  // Points and lines are no triangles.
  glBegin(GL_POINTS);
  glVertex3f(0, 0, 0);
  glEnd();
  glBegin(GL_LINES);
  glVertex3f(0, 0, 0);
  glVertex3f(1, 1, 1);
  glEnd();
}

// Whether p is within 1e-4 of one of the corners.
template <size_t N>
bool OneOf(const P3& p, const P3 (&corners)[N]) {
  for (const P3& c : corners)
    if (std::fabs(p[0] - c[0]) < 1e-4 && std::fabs(p[1] - c[1]) < 1e-4 && std::fabs(p[2] - c[2]) < 1e-4) return true;
  return false;
}

TEST_F(Capture, PolygonsComeBackAsTrianglesAndEitherWindingIsKept) {
  glEnable(GL_CULL_FACE);
  std::vector<float> t = {7, 7, 7, 7, 7, 7, 7, 7, 7};  // what the caller had stays
  ASSERT_EQ(CaptureGLTriangles(PentagonAndClockwise, kLow, kHigh, t), 4);
  ASSERT_EQ(t.size(), 5u * 9);
  EXPECT_EQ(t[0], 7);
  P3 pentagon_corners[5];
  for (int i = 0; i < 5; ++i) pentagon_corners[i] = {2 * std::cos(i * 2 * M_PI / 5), 2 * std::sin(i * 2 * M_PI / 5), 1};
  double pentagon = 0;
  for (size_t i = 1; i <= 3; ++i) {
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(OneOf(Corner(t, i, c), pentagon_corners)) << i << "," << c;
    pentagon += Area(t, i);
  }
  EXPECT_NEAR(pentagon, 2.5 * 4 * std::sin(2 * M_PI / 5), 1e-3) << "the three triangles cover the pentagon";
  // The clockwise triangle, its winding kept: its normal points to -z.
  const P3 drawn[3] = {{0, 0, -1}, {0, 1, -1}, {1, 0, -1}};
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(OneOf(Corner(t, 4, c), drawn)) << c;
  const P3 a = Corner(t, 4, 0), b = Corner(t, 4, 1), c = Corner(t, 4, 2);
  EXPECT_LT((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]), 0);
}

// A square of 20 by 20 units at z = 0, centred on the origin, far larger
// than the box across x and y.
void BigSquare() {
  glBegin(GL_QUADS);
  glVertex3f(-10, -10, 0);
  glVertex3f(10, -10, 0);
  glVertex3f(10, 10, 0);
  glVertex3f(-10, 10, 0);
  glEnd();
}

TEST_F(Capture, WhatLeavesTheBoxIsClippedToIt) {
  std::vector<float> t;
  ASSERT_GT(CaptureGLTriangles(BigSquare, kLow, kHigh, t), 0);
  for (size_t i = 0; i < t.size(); i += 3) {
    EXPECT_GE(t[i], kLow[0] - 1e-4);
    EXPECT_LE(t[i], kHigh[0] + 1e-4);
    EXPECT_GE(t[i + 1], kLow[1] - 1e-4);
    EXPECT_LE(t[i + 1], kHigh[1] + 1e-4);
    EXPECT_NEAR(t[i + 2], 0, 1e-4);
  }
  EXPECT_NEAR(TotalArea(t), (kHigh[0] - kLow[0]) * (kHigh[1] - kLow[1]), 1e-2) << "the box's cross-section";
}

// 120,000 small triangles: more than the first buffer holds.
constexpr int kManyRows = 400, kManyColumns = 300;
void ManyTriangles() {
  glBegin(GL_TRIANGLES);
  for (int r = 0; r < kManyRows; ++r)
    for (int c = 0; c < kManyColumns; ++c) {
      const float x = -4 + c * 0.03f, y = -3 + r * 0.02f;
      glVertex3f(x, y, 0);
      glVertex3f(x + 0.02f, y, 0);
      glVertex3f(x, y + 0.015f, 0);
    }
  glEnd();
}

TEST_F(Capture, ASceneLargerThanTheFirstBufferIsCapturedWhole) {
  std::vector<float> t;
  ASSERT_EQ(CaptureGLTriangles(ManyTriangles, kLow, kHigh, t), kManyRows * kManyColumns);
  EXPECT_NEAR(TotalArea(t), kManyRows * kManyColumns * 0.5 * 0.02 * 0.015, 1e-3);
  P3 far_corner = {-9, -9, 0};
  for (size_t i = 0; i < t.size(); i += 3)
    if (t[i] + t[i + 1] > far_corner[0] + far_corner[1]) far_corner = {t[i], t[i + 1], t[i + 2]};
  EXPECT_NEAR(far_corner[0], -4 + (kManyColumns - 1) * 0.03 + 0.02, 1e-4) << "the last triangle drawn is there";
  EXPECT_NEAR(far_corner[1], -3 + (kManyRows - 1) * 0.02, 1e-4);
}

TEST_F(Capture, TheTeapotsEvaluatedPatchesAreCaptured) {
  constexpr int kRes = 4;
  // The teapot stands 3.15 units tall, its spout 3.4 units out.
  const float low[3] = {-4, -3, -1}, high[3] = {4, 3, 4};
  std::vector<float> t;
  // Ten patches, six of them drawn four times and four twice: 32 patches of
  // kRes by kRes quads.
  EXPECT_EQ(CaptureGLTriangles([] { PutGLTeapot(0, 0, 0, 1, kRes); }, low, high, t), 32 * kRes * kRes * 2);
  // Every corner within the control points' hull's box.
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (const auto& p : CPData)
    for (int k = 0; k < 2; ++k) {
      lo[k] = std::min({lo[k], p[k], -p[k]});
      hi[k] = std::max({hi[k], p[k], -p[k]});
    }
  lo[2] = hi[2] = CPData[0][2];
  for (const auto& p : CPData) lo[2] = std::min(lo[2], p[2]), hi[2] = std::max(hi[2], p[2]);
  for (size_t i = 0; i < t.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(t[i + k], lo[k] - 1e-4);
      EXPECT_LE(t[i + k], hi[k] + 1e-4);
    }
  EXPECT_GT(TotalArea(t), 10) << "a teapot's surface, not a collapsed one";
}

TEST_F(Capture, LeavesEveryStateAsItFoundIt) {
  GLfloat caller_buffer[64];
  glFeedbackBuffer(64, GL_2D, caller_buffer);
  glViewport(10, 20, 300, 200);
  glDepthRange(0.25, 0.75);
  glEnable(GL_CULL_FACE);
  glEnable(GL_LIGHTING);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CLIP_PLANE0);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 2, -3, 4, -5, 6);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotatef(20, 0, 1, 0);
  glMatrixMode(GL_TEXTURE);
  struct State {
    GLint viewport[4], matrix_mode, polygon_mode[2], render_mode, buffer_size, buffer_type;
    GLfloat depth_range[2], projection[16], modelview[16];
    GLboolean cull, lighting, offset, plane;
    void* buffer;
  };
  auto read = [] {
    State s{};
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrix_mode);
    glGetIntegerv(GL_POLYGON_MODE, s.polygon_mode);
    glGetIntegerv(GL_RENDER_MODE, &s.render_mode);
    glGetIntegerv(GL_FEEDBACK_BUFFER_SIZE, &s.buffer_size);
    glGetIntegerv(GL_FEEDBACK_BUFFER_TYPE, &s.buffer_type);
    glGetFloatv(GL_DEPTH_RANGE, s.depth_range);
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
    s.cull = glIsEnabled(GL_CULL_FACE);
    s.lighting = glIsEnabled(GL_LIGHTING);
    s.offset = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    s.plane = glIsEnabled(GL_CLIP_PLANE0);
    glGetPointerv(GL_FEEDBACK_BUFFER_POINTER, &s.buffer);
    return s;
  };
  const State before = read();
  std::vector<float> t;
  ASSERT_EQ(CaptureGLTriangles(Box, kLow, kHigh, t), 12) << "a clip plane and line mode of the caller's cut nothing";
  const State after = read();
  EXPECT_EQ(std::vector<GLint>(after.viewport, after.viewport + 4), std::vector<GLint>(before.viewport, before.viewport + 4));
  EXPECT_EQ(after.matrix_mode, GL_TEXTURE);
  EXPECT_EQ(after.polygon_mode[0], GL_LINE);
  EXPECT_EQ(after.render_mode, GL_RENDER);
  EXPECT_EQ(after.buffer_size, 64);
  EXPECT_EQ(after.buffer_type, GL_2D);
  EXPECT_EQ(after.buffer, static_cast<void*>(caller_buffer));
  EXPECT_EQ(after.depth_range[0], 0.25f);
  EXPECT_EQ(after.depth_range[1], 0.75f);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(after.projection[i], before.projection[i]) << i;
    EXPECT_EQ(after.modelview[i], before.modelview[i]) << i;
  }
  EXPECT_TRUE(after.cull && after.lighting && after.offset && after.plane);
  GLint attrib_depth = -1;
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attrib_depth);
  EXPECT_EQ(attrib_depth, 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Capture, NothingIsCapturedOutsideRenderModeOrFromNothing) {
  std::vector<float> t;
  GLuint names[16];
  glSelectBuffer(16, names);
  glRenderMode(GL_SELECT);
  EXPECT_EQ(CaptureGLTriangles(Box, kLow, kHigh, t), 0);
  glRenderMode(GL_RENDER);
  EXPECT_EQ(CaptureGLTriangles(nullptr, kLow, kHigh, t), 0);
  const float flat[3] = {6, -3, 2};
  EXPECT_EQ(CaptureGLTriangles(Box, kLow, flat, t), 0) << "a box without width";
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
