// The demo started headless once per test program, and the readers its tests share.
#include "demo_fixture.h"

#include <GL/glu.h>

#include "headless.h"

namespace demotest {

using namespace lumicore;
using namespace umbrafield;

Rgb PixelAt(int x, int y) {
  GLfloat p[4];
  glReadBuffer(GL_BACK);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, p);
  return {p[0], p[1], p[2]};
}

std::array<double, 3> WindowPoint(const double (&world)[3]) {
  GLdouble mv[16], pr[16];
  GLint vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  std::array<double, 3> window{};
  gluProject(world[0], world[1], world[2], mv, pr, vp, &window[0], &window[1], &window[2]);
  return window;
}

void ExpectMatrixNear(const GLfloat* a, const GLfloat* b, float tolerance, const char* what) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << what << " element " << i;
}

void DemoTest::SetUpTestSuite() {
  if (!Active) StartHeadless();
}

void DemoTest::SetUp() {
  ASSERT_TRUE(Active) << "the headless start made no window";
  XRot = YRot = Depth = 0;
  SelectTypeShadow = SHADOW_TEXTURE_SOFTH;
  // As every frame of the demo finds it: the depth pass copies into the
  // bound texture, which each frame's shadow pass leaves at the shadow
  // texture.
  glMatrixMode(GL_MODELVIEW);
  glBindTexture(GL_TEXTURE_2D, M_ShadowMap);
}

void DemoTest::TearDown() {
  for (GLenum e; (e = glGetError()) != GL_NO_ERROR;) ADD_FAILURE() << "GL error 0x" << std::hex << e << " left behind";
}

void DemoTest::RewindTo(int n) { SkipToFrame(n); }

}  // namespace demotest
