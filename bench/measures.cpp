// Measurements narrower than a frame, each with the GL work drained around it.
#include "measures.h"

#include <vector>

#include "timed_frame.h"
#include "umbrafield.h"

namespace bench {

namespace {

using namespace umbrafield;

// The resolution TimedTeapot draws at; TeapotAt sets it and puts the demo's back afterwards.
int g_teapot_res = kTeapotResolution;
// The field of g_teapot_lap that the next TimedTeapot adds to; each of the three pass hooks points
// it before calling.
double* g_teapot_slot = nullptr;

void TimedTeapot() {
  // Drains the GL work queued before the teapot, so that it is not counted in the teapot's time.
  glFinish();
  const auto t0 = Clock::now();
  Teapot(g_teapot_res);
  glFinish();
  *g_teapot_slot += Ms(t0, Clock::now());
}

TeapotTimes g_teapot_lap;

void DepthTeapot() {
  g_teapot_slot = &g_teapot_lap.depth;
  TimedTeapot();
}
void TexturedTeapot() {
  // Texture 3 is selected before TimedTeapot starts its clock, so the selection is outside the
  // timed span.
  lumicore::TextureSelectID(3);
  g_teapot_slot = &g_teapot_lap.textured;
  TimedTeapot();
}
void ShadowTeapot() {
  g_teapot_slot = &g_teapot_lap.shadow;
  TimedTeapot();
}

// One glFinish around the whole loop; the result is microseconds a call, so 5 ms over 2000 calls
// gives 2.5.
double MicrosPerCall(void (*step)(), int n) {
  glFinish();
  const auto t0 = Clock::now();
  for (int i = 0; i < n; ++i) step();
  glFinish();
  return 1000.0 * Ms(t0, Clock::now()) / n;
}

void StepPump() { lumicore::SetGLMsg(); }
void StepI2D() { lumicore::OpenGL_I2D(0, 0, 0, 0); }
void StepInit() { lumicore::OpenGL_Init(kFarPlane, 0, 0, 0, 0); }
void StepKeyboard() { OpenGL_Keyboard(); }
void StepCamera() {
  glLoadIdentity();
  ApplyCamera();
}
void StepLight() { PutLight(); }
void StepEmptyDepthPass() {
  // With a null scene the pass runs its own set-up, clear and copy but draws nothing.
  lumicore::GenTexShadow(nullptr, LightModelView, LightProjection, kShadowSize, kShadowDepth, kShadowZoom);
}
void StepEmptyTexturedPass() { lumicore::BindTexShadow(nullptr, LightModelView, LightProjection); }
void StepEmptyShadowPass() { lumicore::DrawTexShadow(nullptr, SelectTypeShadow, M_ShadowMap); }

// The two GL steps of the depth pass that draw no scene.
void StepDepthClear() { glClear(GL_DEPTH_BUFFER_BIT); }
// Redefines the texture's image on every call, unlike the sub-image copy below.
void StepDepthCopy() { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, 0, 0, kShadowSize, kShadowSize, 0); }
// The same copy into the image the last frame defined, without redefining it.
void StepDepthCopySub() { glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kShadowSize, kShadowSize); }

}  // namespace

TeapotTimes TeapotAt(int res, int reps) {
  // The hooks put the timed teapot in place of each pass's scene; the fourth is left null.
  const FrameHooks teapot_alone = {DepthTeapot, TexturedTeapot, ShadowTeapot, nullptr};
  g_teapot_res = res;
  std::vector<double> d, t, s;
  for (int i = 0; i < reps; ++i) {
    // Zeroed every frame because TimedTeapot adds to its slot rather than setting it.
    g_teapot_lap = {};
    TimedFrame(teapot_alone, nullptr);
    d.push_back(g_teapot_lap.depth);
    t.push_back(g_teapot_lap.textured);
    s.push_back(g_teapot_lap.shadow);
  }
  // Puts back the demo's resolution so that later frames draw the teapot as the demo does.
  g_teapot_res = kTeapotResolution;
  return {Median(d), Median(t), Median(s)};
}

double DepthPassAt(int size, int reps) {
  std::vector<double> v;
  for (int i = 0; i < reps; ++i) {
    glFinish();
    const auto t0 = Clock::now();
    lumicore::GenTexShadow(BaseScena2, LightModelView, LightProjection, size, kShadowDepth, kShadowZoom);
    glFinish();
    v.push_back(Ms(t0, Clock::now()));
  }
  // After the sizes tried, the demo's own shadow texture is drawn again at kShadowSize, and
  // OpenGL_Draw2D follows.
  lumicore::GenTexShadow(BaseScena2, LightModelView, LightProjection, kShadowSize, kShadowDepth, kShadowZoom);
  OpenGL_Draw2D();
  return Median(v);
}

OwnCode MeasureOwnCode(int calls, int passes) {
  OwnCode c;
  // The message pump and the keyboard are called five times as often as the other cheap steps.
  c.pump = MicrosPerCall(StepPump, calls * 5);
  c.i2d = MicrosPerCall(StepI2D, calls);
  c.init = MicrosPerCall(StepInit, calls);
  c.keys = MicrosPerCall(StepKeyboard, calls * 5);
  c.camera = MicrosPerCall(StepCamera, calls);
  c.light = MicrosPerCall(StepLight, calls);
  c.depth_no_scene = MicrosPerCall(StepEmptyDepthPass, passes);
  c.textured_no_scene = MicrosPerCall(StepEmptyTexturedPass, passes);
  c.shadow_no_scene = MicrosPerCall(StepEmptyShadowPass, passes);
  c.depth_clear = MicrosPerCall(StepDepthClear, passes);
  c.depth_copy = MicrosPerCall(StepDepthCopy, passes);
  c.depth_copy_sub = MicrosPerCall(StepDepthCopySub, passes);
  DemoFrame();
  return c;
}

}  // namespace bench
