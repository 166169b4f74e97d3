// The shadow technique's passes over the demo's world, headless: what the
// depth pass leaves in GL, how Size and Quality are read, the texture matrix
// of the textured pass, and the blending and restores of the shadow pass.
#include <gtest/gtest.h>

#include <cmath>

#include "demo_fixture.h"

using namespace lumicore;
using namespace umbrafield;
using demotest::ExpectMatrixNear;
using demotest::PixelAt;
using demotest::Rgb;

namespace {

using Shadow = demotest::DemoTest;

void Matrix(GLenum which, GLfloat out[16]) { glGetFloatv(which, out); }

TEST_F(Shadow, DepthPassState) {
  RewindTo(5);
  // Clears to a known non-black colour so the pixel sampled before and after the depth pass can
  // show whether the pass wrote any colour.
  glClearColor(0.25f, 0.5f, 0.75f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  Rgb before = PixelAt(700, 550);
  glLoadIdentity();
  GenTexShadow(BaseScena2, LightModelView, LightProjection, kShadowSize, kShadowDepth, kShadowZoom);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  // The pass sets a square viewport at the origin, 512 here, the same as the depth texture's width
  // checked further down.
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], 0);
  EXPECT_EQ(viewport[2], 512);
  EXPECT_EQ(viewport[3], 512);
  GLfloat m[16];
  Matrix(GL_PROJECTION_MATRIX, m);
  // Tolerance 0: the matrices left in GL must equal bit for bit the ones the pass wrote back into
  // LightProjection and LightModelView.
  ExpectMatrixNear(m, LightProjection, 0, "projection");
  Matrix(GL_MODELVIEW_MATRIX, m);
  ExpectMatrixNear(m, LightModelView, 0, "modelview");
  // A 45-degree field narrowed by the zoom, near 35, far 100.
  const double f = 1 / std::tan(22.5 * M_PI / 180);
  // f = 1 / tan(22.5°) ≈ 2.4142, and with a square viewport the x scale is kShadowZoom * f.
  // Element [10] is -(100 + 35) / 65 ≈ -2.0769 and [14] is -7000 / 65 ≈ -107.69.
  EXPECT_NEAR(LightProjection[0], kShadowZoom * f, 1e-4);
  EXPECT_NEAR(LightProjection[10], -(100.0 + 35) / (100 - 35), 1e-5);
  EXPECT_NEAR(LightProjection[14], -2 * 100.0 * 35 / (100 - 35), 1e-4);
  // The light camera stands at the light and looks at the origin.
  GLfloat eye_origin[4] = {LightModelView[12], LightModelView[13], LightModelView[14], 0};
  const float* L = LightPosition;
  EXPECT_NEAR(std::sqrt(eye_origin[0] * eye_origin[0] + eye_origin[1] * eye_origin[1] + eye_origin[2] * eye_origin[2]),
              std::sqrt(L[0] * L[0] + L[1] * L[1] + L[2] * L[2]), 1e-3);
  // The origin lies on the view axis only when its eye-space x and y are both zero.
  EXPECT_NEAR(eye_origin[0], 0, 1e-4);
  EXPECT_NEAR(eye_origin[1], 0, 1e-4);
  // The pass leaves modelview mode, lighting, normalization and smooth shading on, polygon offset
  // off and every colour channel writable.
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
  EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
  glGetIntegerv(GL_SHADE_MODEL, &mode);
  EXPECT_EQ(mode, GL_SMOOTH);
  GLboolean mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
  Rgb after = PixelAt(700, 550);
  EXPECT_EQ(after.Sum(), before.Sum()) << "the light's pass writes no colour";
  GLint w = 0, format = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
  EXPECT_EQ(w, 512);
  // A driver may report a sized depth format for an unsized request, so any of the four is
  // accepted, and the hex output shows which one came back.
  EXPECT_TRUE(format == GL_DEPTH_COMPONENT || format == GL_DEPTH_COMPONENT24 || format == GL_DEPTH_COMPONENT16 ||
              format == GL_DEPTH_COMPONENT32)
      << std::hex << format;
  // Back to black so later tests do not inherit this clear colour.
  glClearColor(0, 0, 0, 0);
}

TEST_F(Shadow, QualityBelowOneCountsAsOne) {
  RewindTo(5);
  GLfloat half[16], one[16];
  GenTexShadow(BaseScena2, LightModelView, half, kShadowSize, kShadowDepth, 0.5f);
  GenTexShadow(BaseScena2, LightModelView, one, kShadowSize, kShadowDepth, 1.0f);
  ExpectMatrixNear(half, one, 0, "projection");
  // With a zoom of 1 the y scale is the bare f ≈ 2.4142, and a zoom of 0.5 must give the same
  // matrix.
  EXPECT_NEAR(one[5], 1 / std::tan(22.5 * M_PI / 180), 1e-5);
}

TEST_F(Shadow, SizeLargerThanTheDrawingAreaIsClamped) {
  RewindTo(5);
  GenTexShadow(BaseScena2, LightModelView, LightProjection, 1024, kShadowDepth, kShadowZoom);
  GLint viewport[4], w = 0;
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  EXPECT_EQ(viewport[2], 512) << "the largest power of two within 800 by 600";
  EXPECT_EQ(w, 512);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Shadow, LightOverTheTargetLightsEverything) {
  // The first frame's light camera stands at the origin it looks at.
  for (float y : {0.0f, 25.0f}) {
    // Runs once with the light at the target itself and once straight above it at (0, 25, 0).
    SetGLLight(GL_LIGHT0, 0, y, 0, 0.1f);
    GenTexShadow(BaseScena2, LightModelView, LightProjection, kShadowSize, kShadowDepth, kShadowZoom);
    for (int i = 0; i < 16; ++i) {
      EXPECT_TRUE(std::isfinite(LightModelView[i])) << i;
      EXPECT_TRUE(std::isfinite(LightProjection[i])) << i;
    }
    // Every world point maps to the middle of the texture at a depth that
    // passes the comparison.
    GLfloat tm[16];
    OpenGL_Init(kFarPlane, 0, 0, 0, 0);
    // The callback is empty because only the texture matrix that BindTexShadow loads is needed.
    BindTexShadow([] {}, LightModelView, LightProjection);
    glGetFloatv(GL_TEXTURE_MATRIX, tm);
    const float p[4] = {3, 1, -7, 1};
    float out[4];
    // Column-major product tm * p, where element r of column c sits at tm[c * 4 + r].
    for (int r = 0; r < 4; ++r) out[r] = tm[r] * p[0] + tm[4 + r] * p[1] + tm[8 + r] * p[2] + tm[12 + r] * p[3];
    // After the divide by q, s and t are both 0.5, the centre of the texture, and r is at most 1,
    // the far end of the depth range.
    EXPECT_FLOAT_EQ(out[0] / out[3], 0.5f);
    EXPECT_FLOAT_EQ(out[1] / out[3], 0.5f);
    EXPECT_LE(out[2] / out[3], 1.0f);
  }
}

TEST_F(Shadow, TexturedPassLoadsTheLightCameraIntoTheTextureMatrix) {
  RewindTo(5);
  GenTexShadow(BaseScena2, LightModelView, LightProjection, kShadowSize, kShadowDepth, kShadowZoom);
  OpenGL_Draw2D();
  // Static so that the capture-free callback can write to it.
  static GLfloat during[16];
  BindTexShadow([] { glGetFloatv(GL_TEXTURE_MATRIX, during); }, LightModelView, LightProjection);
  GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // While the callback draws, the texture matrix still reads identity; it holds the light's matrix
  // only once BindTexShadow returns.
  ExpectMatrixNear(during, identity, 0, "texture matrix in the textured pass");
  // Expected: T(0.5) S(0.5) P M, multiplied out here.
  auto mul = [](const GLfloat* a, const GLfloat* b, GLfloat* out) {
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) {
        double s = 0;
        for (int k = 0; k < 4; ++k) s += double(a[k * 4 + r]) * b[c * 4 + k];
        out[c * 4 + r] = GLfloat(s);
      }
  };
  // Scales by 0.5 and shifts by 0.5, which maps the clip range -1..1 onto the texture range 0..1:
  // x = -1 goes to 0 and x = 1 goes to 1.
  GLfloat bias[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
  GLfloat bp[16], expected[16], actual[16];
  mul(bias, LightProjection, bp);
  mul(bp, LightModelView, expected);
  glGetFloatv(GL_TEXTURE_MATRIX, actual);
  ExpectMatrixNear(actual, expected, 1e-5f, "texture matrix");
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_F(Shadow, ShadowPassBlendsByStrengthAndRestores) {
  struct Case {
    int type;
    GLint src, dst;
  };
  // Blend factors expected while the callback draws. Types 3 and -1 name no strength, so the
  // factors stay at GL_SRC_ALPHA, GL_ONE, which each earlier iteration restored.
  const Case cases[] = {
      {SHADOW_TEXTURE_SOFTH, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR},
      {SHADOW_TEXTURE_MEDIUM, GL_DST_COLOR, GL_DST_COLOR},
      {SHADOW_TEXTURE_DARK, GL_DST_COLOR, GL_SRC_COLOR},
      {3, GL_SRC_ALPHA, GL_ONE},  // the function in force stays
      {-1, GL_SRC_ALPHA, GL_ONE},
  };
  // Statics so the capture-free callback can record the state it sees during the pass.
  static GLint src, dst;
  static GLboolean blend, gen[4];
  static GLint env;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    DrawTexShadow(
        [] {
          glGetIntegerv(GL_BLEND_SRC, &src);
          glGetIntegerv(GL_BLEND_DST, &dst);
          blend = glIsEnabled(GL_BLEND);
          gen[0] = glIsEnabled(GL_TEXTURE_GEN_S);
          gen[1] = glIsEnabled(GL_TEXTURE_GEN_T);
          gen[2] = glIsEnabled(GL_TEXTURE_GEN_R);
          gen[3] = glIsEnabled(GL_TEXTURE_GEN_Q);
          glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
        },
        c.type, M_ShadowMap);
    EXPECT_EQ(src, c.src);
    EXPECT_EQ(dst, c.dst);
    // During the pass, blending and texture generation for all four coordinates are on, and the
    // texture environment is modulate.
    EXPECT_TRUE(blend && gen[0] && gen[1] && gen[2] && gen[3]);
    EXPECT_EQ(env, GL_MODULATE);
    GLint v = 0;
    // After the pass the blend function is back to GL_SRC_ALPHA, GL_ONE, blending and generation
    // are off, and M_ShadowMap stays bound.
    glGetIntegerv(GL_BLEND_SRC, &v);
    EXPECT_EQ(v, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &v);
    EXPECT_EQ(v, GL_ONE);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    for (GLenum g : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q}) EXPECT_FALSE(glIsEnabled(g));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
    EXPECT_EQ(GLuint(v), M_ShadowMap);
  }
}

}  // namespace
