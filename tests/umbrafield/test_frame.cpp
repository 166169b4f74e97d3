// Whole frames of the demo, headless: its start-up, its light and keys, the
// world's geometry and texture slots, and pictures against references. The
// shadow passes' own state is tested beside the library's other tests.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "demo_fixture.h"
#include "gl_context.h"
#include "headless.h"
#include "sdl_events.h"

using namespace lumicore;
using namespace umbrafield;
using demotest::PixelAt;
using demotest::Rgb;

namespace {

using Frame = demotest::DemoTest;

TEST_F(Frame, StartUpLeavesTheShadowTextureReady) {
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_NE(M_ShadowMap, 0u);
  // Textures 1 to 4 are the scene's slots; the shadow texture comes last.
  for (int slot = 0; slot < 4; ++slot) EXPECT_NE(TextureID2[slot], 0u) << slot;
  EXPECT_EQ(GLuint(bound), M_ShadowMap) << "the shadow texture is bound for the first frame";
  GLint v = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &v);
  EXPECT_EQ(v, GL_COMPARE_R_TO_TEXTURE);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, &v);
  EXPECT_EQ(v, GL_INTENSITY);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &v);
  EXPECT_EQ(v, GL_CLAMP);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
  EXPECT_EQ(v, GL_LINEAR);
  for (GLenum coord : {GL_S, GL_T, GL_R, GL_Q}) {
    glGetTexGeniv(coord, GL_TEXTURE_GEN_MODE, &v);
    EXPECT_EQ(v, GL_EYE_LINEAR);
  }
  glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &v);
  EXPECT_EQ(v, GL_SEPARATE_SPECULAR_COLOR);
  GLfloat f = 0;
  glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &f);
  EXPECT_EQ(f, 4.0f);
  glGetFloatv(GL_POLYGON_OFFSET_UNITS, &f);
  EXPECT_EQ(f, 0.0f);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(Frame, ManyFramesKeepTheStateSteady) {
  GLint depth0 = 0, bound0 = 0, mode0 = 0;
  LoopPass();
  glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &depth0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound0);
  glGetIntegerv(GL_MATRIX_MODE, &mode0);
  const GLenum flags[] = {GL_LIGHTING, GL_LIGHT0, GL_CULL_FACE, GL_DEPTH_TEST, GL_TEXTURE_2D, GL_BLEND,
                          GL_TEXTURE_GEN_S, GL_POLYGON_OFFSET_FILL, GL_NORMALIZE, GL_AUTO_NORMAL};
  std::vector<GLboolean> enabled0;
  for (GLenum f : flags) enabled0.push_back(glIsEnabled(f));
  for (int i = 0; i < 30; ++i) {
    LoopPass();
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "frame " << i;
  }
  GLint v = 0;
  glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &v);
  EXPECT_EQ(v, depth0);
  EXPECT_EQ(v, 1);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
  EXPECT_EQ(v, bound0);
  EXPECT_EQ(GLuint(v), M_ShadowMap);
  glGetIntegerv(GL_MATRIX_MODE, &v);
  EXPECT_EQ(v, GL_MODELVIEW);
  for (size_t i = 0; i < enabled0.size(); ++i) EXPECT_EQ(glIsEnabled(flags[i]), enabled0[i]) << std::hex << flags[i];
}

TEST_F(Frame, TheLightCircles) {
  RewindTo(1);
  LoopPass();
  EXPECT_FLOAT_EQ(Anim, 0.975f) << "the first frame already uses 0.975";
  EXPECT_FLOAT_EQ(LightPosition[0], float(-55 * std::cos(0.975)));
  EXPECT_FLOAT_EQ(LightPosition[1], 25);
  EXPECT_FLOAT_EQ(LightPosition[2], float(55 * std::sin(0.975)));
  EXPECT_FLOAT_EQ(LightPosition[3], 0.1f);
  float expected = 0.975f;
  for (int i = 0; i < 10; ++i) {
    LoopPass();
    expected -= 0.025f;
  }
  EXPECT_FLOAT_EQ(Anim, expected) << "each step stored as a float";
  // After a whole turn Anim comes back into one turn below its start.
  Anim = 1.0f - 6.2831853f + 0.01f;
  LoopPass();
  EXPECT_GT(Anim, 1.0f - 6.2831853f);
  EXPECT_LE(Anim, 1.0f);
  const float before = Anim;
  LoopPass();
  EXPECT_NEAR(std::remainder(double(before) - Anim, 2 * M_PI), 0.025, 1e-5) << "the step stays the same across the wrap";
}

TEST_F(Frame, KeysChooseTheStrength) {
  struct Case {
    std::vector<int> held;
    int expected;
  };
  const Case cases[] = {{{}, 0}, {{'2'}, 1}, {{'3'}, 2}, {{'1', '2'}, 1}, {{'1', '2', '3'}, 2}, {{'1'}, 0}};
  for (const Case& c : cases) {
    for (int k : c.held) GLWndProc(HWindow, WM_KEYDOWN, k, 0);
    OpenGL_Keyboard();
    EXPECT_EQ(SelectTypeShadow, c.expected);
    for (int k : c.held) GLWndProc(HWindow, WM_KEYUP, k, 0);
    OpenGL_Keyboard();
    EXPECT_EQ(SelectTypeShadow, c.expected) << "the choice persists after the release";
  }
}

// ------------------------------------------------------------ the world
std::vector<testgl::FeedbackPolygon> Capture(void (*scene)()) {
  OpenGL_Init(kFarPlane, 0, 0, 0, 0);
  ApplyCamera();
  return testgl::CapturePolygons(scene);
}

bool SamePositions(const testgl::FeedbackPolygon& a, const testgl::FeedbackPolygon& b) {
  if (a.vertices.size() != b.vertices.size()) return false;
  for (size_t i = 0; i < a.vertices.size(); ++i)
    if (a.vertices[i].x != b.vertices[i].x || a.vertices[i].y != b.vertices[i].y || a.vertices[i].z != b.vertices[i].z)
      return false;
  return true;
}

TEST_F(Frame, ScenesDrawTheSameGeometry) {
  auto base = Capture(BaseScena);
  auto casters = Capture(BaseScena2);
  auto textured = Capture(Scena);
  // Culled as the frame culls them, so fewer than all faces of the 24 boxes
  // and of the teapot's 32 patches of 32 by 32 quads reach the feedback.
  ASSERT_GT(base.size(), 24u * 3 + 32 * 32 * 16);
  ASSERT_EQ(base.size(), textured.size());
  ASSERT_LT(casters.size(), base.size());
  for (size_t i = 0; i < base.size(); ++i) ASSERT_TRUE(SamePositions(base[i], textured[i])) << "polygon " << i;
  const size_t floor = base.size() - casters.size();
  ASSERT_GE(floor, 1u) << "the casters leave out the floor";
  for (size_t i = 0; i < casters.size(); ++i) ASSERT_TRUE(SamePositions(casters[i], base[floor + i])) << "polygon " << i;
  GLboolean two_side = GL_TRUE;
  glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &two_side);
  EXPECT_FALSE(two_side) << "two-sided lighting is off after the scenes";
}

TEST_F(Frame, FloorQuadIsTwoSidedWithAnUpNormal) {
  glEnable(GL_CULL_FACE);
  TwoSideOn();
  static GLfloat normal[4];
  static GLboolean cull, two_side;
  Quad(-10, 0, -10, 10, 0, -10, -10, 0, 10, 10, 0, 10);
  glGetFloatv(GL_CURRENT_NORMAL, normal);
  EXPECT_FLOAT_EQ(normal[0], 0);
  EXPECT_FLOAT_EQ(normal[1], 1);
  EXPECT_FLOAT_EQ(normal[2], 0);
  glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &two_side);
  cull = glIsEnabled(GL_CULL_FACE);
  EXPECT_TRUE(cull) << "culling is on after the quad";
  EXPECT_FALSE(two_side) << "two-sided lighting is off after the quad";
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  OpenGL_Init(kFarPlane, 0, 0, 0, 0);
  glTranslatef(0, 0, -30);
  glRotatef(-45, 1, 0, 0);  // from below the floor
  auto below = testgl::CapturePolygons([] { Quad(-10, 0, -10, 10, 0, -10, -10, 0, 10, 10, 0, 10); });
  EXPECT_EQ(below.size(), 2u) << "the floor is drawn from below too";
}

// Each texture slot gets a plain colour; looking down on the world, the floor,
// the pyramid, the tower and the teapot show their slots' colours.
TEST_F(Frame, TexturedSceneSelectsItsSlots) {
  GLuint saved[4];
  std::copy(TextureID2, TextureID2 + 4, saved);
  const GLubyte colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  GLuint plain[4];
  glGenTextures(4, plain);
  for (int i = 0; i < 4; ++i) {
    glBindTexture(GL_TEXTURE_2D, plain[i]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, colours[i]);
    TextureID2[i] = plain[i];
  }
  OpenGL_Init(kFarPlane, 0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_LIGHTING);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glTranslatef(0, 0, -40);
  glRotatef(90, 1, 0, 0);  // straight down
  Scena();
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(GLuint(bound), plain[3]) << "the teapot's slot stays selected";
  struct Probe {
    const char* what;
    float x, y, z;
    int slot;
  };
  const Probe probes[] = {
      {"floor", -8, 0, 8, 0}, {"pyramid", 0, 3, 0, 1}, {"pillar", -6, 3, 0, 1}, {"wall", -3, 1.6f, -5, 1},
      {"tower top", 6, 5, 0, 2}, {"teapot lid", 0, 2.7f, 7.5f, 3},
  };
  for (const Probe& p : probes) {
    const auto at = demotest::WindowPoint({p.x, p.y, p.z});
    Rgb c = PixelAt(int(at[0]), int(at[1]));
    EXPECT_NEAR(c.r * 255, colours[p.slot][0], 2) << p.what;
    EXPECT_NEAR(c.g * 255, colours[p.slot][1], 2) << p.what;
    EXPECT_NEAR(c.b * 255, colours[p.slot][2], 2) << p.what;
  }
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_LIGHTING);
  std::copy(saved, saved + 4, TextureID2);
  glDeleteTextures(4, plain);
  glBindTexture(GL_TEXTURE_2D, M_ShadowMap);

  // The shadow-pass and caster scenes select nothing.
  BaseScena();
  BaseScena2();
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(GLuint(bound), M_ShadowMap);
}

// ------------------------------------------------- what a person would see
// A frame's passes one by one, with the pixels of the textured pass taken
// just before the shadow pass blends over them.
Rgb g_textured_at_shadow, g_textured_at_lit;
int g_shadow_x, g_shadow_y, g_lit_x, g_lit_y;

float g_shadow_light[3];

// The light the depth pass saw, kept before the frame moves it.
void KeepShadowLight() { std::copy(LightPosition, LightPosition + 3, g_shadow_light); }

// A floor point behind the tower as the shadow camera sees it, and one
// between the pyramid and the pillars, open to the light, in window
// coordinates of the camera the frame has just set up.
void PlaceProbes() {
  const float* L = g_shadow_light;
  const float tower[3] = {6, 1, 0};
  const double u = L[1] / double(L[1] - tower[1]);
  const double shadow[3] = {L[0] + u * (tower[0] - L[0]), 0, L[2] + u * (tower[2] - L[2])};
  const double len = std::hypot(L[0], L[2]);
  const double lit[3] = {4.5 * L[0] / len, 0, 4.5 * L[2] / len};
  const auto at_shadow = demotest::WindowPoint(shadow), at_lit = demotest::WindowPoint(lit);
  g_shadow_x = int(at_shadow[0]), g_shadow_y = int(at_shadow[1]);
  g_lit_x = int(at_lit[0]), g_lit_y = int(at_lit[1]);
}

// The demo's frame, without the swap, with the probes placed after the set-up
// and read just before the shadow pass blends over them.
void RenderFrameWithProbes(int strength) {
  static const FrameHooks probes = {
      nullptr, nullptr,
      [] {
        g_textured_at_shadow = PixelAt(g_shadow_x, g_shadow_y);
        g_textured_at_lit = PixelAt(g_lit_x, g_lit_y);
        BaseScena();
      },
      [](FrameStep step) {
        if (step == FrameStep::kDepthPass) KeepShadowLight();
        if (step == FrameStep::kSetUp) PlaceProbes();
      }};
  SelectTypeShadow = strength;
  SetFrameHooks(&probes);
  OpenGL_Draw();
  SetFrameHooks(nullptr);
}

TEST_F(Frame, ShadowStrengthsDarkenWhatTheLightCannotSee) {
  struct Case {
    int strength;
    double (*expect)(double d);
  };
  const Case cases[] = {
      {SHADOW_TEXTURE_SOFTH, [](double d) { return d * (1 - d); }},
      {SHADOW_TEXTURE_MEDIUM, [](double d) { return d * d; }},
      {SHADOW_TEXTURE_DARK, [](double) { return 0.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    RewindTo(20);
    RenderFrameWithProbes(c.strength);
    const Rgb d = g_textured_at_shadow, out = PixelAt(g_shadow_x, g_shadow_y);
    ASSERT_GT(d.Sum(), 0.1) << "the textured floor is visible there";
    const double tolerance = 0.03;
    EXPECT_NEAR(out.r, c.expect(d.r), tolerance);
    EXPECT_NEAR(out.g, c.expect(d.g), tolerance);
    EXPECT_NEAR(out.b, c.expect(d.b), tolerance);
    const Rgb dl = g_textured_at_lit, outl = PixelAt(g_lit_x, g_lit_y);
    // Where the light sees the floor the pass adds its lit colour times d.
    const double hidden = c.expect(dl.r) + c.expect(dl.g) + c.expect(dl.b);
    EXPECT_GT(outl.Sum(), hidden + 0.1) << "the light's side is not shadowed";
    if (c.strength == SHADOW_TEXTURE_SOFTH) {
      EXPECT_GT(outl.Sum(), dl.Sum() + 0.05) << "soft shadows brighten what the light sees";
    }
  }
}

// ------------------------------------------------- reference pictures
// Frames reduced to 80 by 60 by averaging 10 by 10 blocks, kept as text.
constexpr int kRefW = 80, kRefH = 60;

std::vector<int> g_reduced;
void ReduceBackBuffer() {
  const std::vector<unsigned char> rgb = ReadBackBuffer();
  g_reduced.assign(kRefW * kRefH * 3, 0);
  const int bw = Width / kRefW, bh = Height / kRefH;
  for (int y = 0; y < kRefH; ++y)
    for (int x = 0; x < kRefW; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int j = 0; j < bh; ++j)
          for (int i = 0; i < bw; ++i) sum += rgb[(size_t(y * bh + j) * Width + x * bw + i) * 3 + c];
        // Top row first, as image files keep it.
        g_reduced[((kRefH - 1 - y) * kRefW + x) * 3 + c] = (sum + bw * bh / 2) / (bw * bh);
      }
}

bool ReadPpm(const std::string& path, std::vector<int>* out) {
  std::ifstream f(path);
  std::string magic;
  int w = 0, h = 0, max = 0;
  if (!(f >> magic >> w >> h >> max) || magic != "P3" || w != kRefW || h != kRefH) return false;
  out->resize(size_t(w) * h * 3);
  for (int& v : *out)
    if (!(f >> v)) return false;
  return true;
}

void WritePpm(const std::string& path, const std::vector<int>& px) {
  std::ofstream f(path);
  f << "P3\n" << kRefW << " " << kRefH << "\n255\n";
  for (int y = 0; y < kRefH; ++y) {
    for (int x = 0; x < kRefW * 3; ++x) f << px[y * kRefW * 3 + x] << (x + 1 < kRefW * 3 ? " " : "\n");
  }
}

TEST_F(Frame, PicturesMatchTheReferences) {
  const bool update = std::getenv("UMBRAFIELD_UPDATE_REFERENCES") != nullptr;
  const char* names[] = {"soft", "medium", "dark"};
  for (int frame : {1, 60}) {
    for (int strength = 0; strength < 3; ++strength) {
      const std::string path = std::string(REFERENCE_DIR) + "/frame" + std::to_string(frame) + "_" + names[strength] + ".ppm";
      SCOPED_TRACE(path);
      RewindTo(frame);
      SelectTypeShadow = strength;
      LoopPass(ReduceBackBuffer);
      if (update) {
        WritePpm(path, g_reduced);
        continue;
      }
      std::vector<int> ref;
      ASSERT_TRUE(ReadPpm(path, &ref)) << "missing reference; UMBRAFIELD_UPDATE_REFERENCES=1 writes it";
      double total = 0;
      int far_off = 0;
      for (size_t i = 0; i < ref.size(); ++i) {
        int diff = std::abs(ref[i] - g_reduced[i]);
        total += diff;
        far_off += diff > 24;
      }
      EXPECT_LT(total / ref.size(), 3.0) << "mean difference";
      EXPECT_LT(far_off, int(ref.size() / 100)) << "samples off by more than 24";
    }
  }
  // The strengths differ from one another where the shadows fall.
  RewindTo(60);
  SelectTypeShadow = SHADOW_TEXTURE_SOFTH;
  LoopPass(ReduceBackBuffer);
  std::vector<int> soft = g_reduced;
  RewindTo(60);
  SelectTypeShadow = SHADOW_TEXTURE_DARK;
  LoopPass(ReduceBackBuffer);
  long darker = 0;
  for (size_t i = 0; i < soft.size(); ++i) darker += soft[i] - g_reduced[i];
  EXPECT_GT(darker, 0) << "dark shadows are darker than soft ones";
}

// A picture of frame n is drawn in one pass after SkipToFrame(n), and must be
// the very picture the loop draws in its n-th pass: only the light's angle
// and its last position carry from one frame to the next.
std::vector<unsigned char> g_picture;
void KeepPicture() { g_picture = ReadBackBuffer(); }

TEST_F(Frame, OnePassDrawsAnyFrameAsTheLoopDoes) {
  SelectTypeShadow = SHADOW_TEXTURE_DARK;
  for (int n : {1, 2, 3, 40}) {
    SCOPED_TRACE("frame " + std::to_string(n));
    // As the start-up leaves the light.
    Anim = kLightStart;
    SetGLLight(GL_LIGHT0, 0, 0, 0, kLightW);
    for (int pass = 1; pass <= n; ++pass) LoopPass(pass == n ? KeepPicture : nullptr);
    const std::vector<unsigned char> looped = g_picture;
    const float anim = Anim;
    // Another frame's state in between, as a program that drew before would leave it.
    SkipToFrame(n + 17);
    LoopPass();
    SkipToFrame(n);
    LoopPass(KeepPicture);
    EXPECT_EQ(Anim, anim);
    ASSERT_EQ(g_picture.size(), looped.size());
    size_t differing = 0;
    for (size_t i = 0; i < looped.size(); ++i) differing += g_picture[i] != looped[i];
    EXPECT_EQ(differing, 0u) << "bytes that differ from the loop's picture";
  }
}

// The ways a run ends, each in a child process of its own: the loop stops
// after the pass in which the window procedure cleared Active, and the
// program ends with status 0, also when the window was already destroyed.
void PushWindowEvent(Uint8 event) {
  sdlevent::Push(sdlevent::Window(SDL_GetWindowID(SDL_GL_GetCurrentWindow()), event));
}

TEST(FrameLoopDeathTest, EveryEndingExitsWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    void (*end)();
  };
  const Case cases[] = {
      {"Escape", [] { PostMessageA(HWindow, WM_KEYDOWN, VK_ESCAPE, 0); }},
      {"close button", [] { PushWindowEvent(SDL_WINDOWEVENT_CLOSE); }},
      {"Alt+F4", [] { PostMessageA(HWindow, WM_SYSKEYDOWN, VK_F1 + 3, LPARAM(1) << 29); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          if (!StartHeadless()) std::exit(3);
          LoopPass();
          c.end();
          const float before = Anim;
          const int code = Loop();
          // One pass handles the ending, and that pass still runs whole.
          std::fprintf(stderr, "passes %d\n", int(std::lround((before - Anim) / kLightStep)));
          std::exit(code);
        },
        ::testing::ExitedWithCode(0), "passes 1");
  }
}

}  // namespace
