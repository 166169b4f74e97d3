// The demo's frame: its state, the depth pass, the camera, the light, the
// textured pass and the shadow pass, and the loop that runs it.
#define GL_GLEXT_PROTOTYPES 1
#include "frame.h"

#include <cmath>

#include "umbrafield.h"

namespace umbrafield {

using namespace lumicore;

GLuint M_ShadowMap = 0;
float LightModelView[16] = {};
float LightProjection[16] = {};
int SelectTypeShadow = SHADOW_TEXTURE_SOFTH;
float Anim = kLightStart;

namespace {

constexpr float kTurn = 6.28318530717958647692f;

const FrameHooks* g_hooks = nullptr;

void After(FrameStep step) {
  if (g_hooks && g_hooks->after) g_hooks->after(step);
}

LumiProcedure Casters() { return g_hooks && g_hooks->casters ? g_hooks->casters : BaseScena2; }
LumiProcedure Textured() { return g_hooks && g_hooks->textured ? g_hooks->textured : Scena; }
LumiProcedure Base() { return g_hooks && g_hooks->base ? g_hooks->base : BaseScena; }
int ShadowSize() { return g_hooks ? g_hooks->shadow_size : kShadowSize; }
float ShadowZoom() { return g_hooks ? g_hooks->shadow_zoom : kShadowZoom; }
bool LightMoves() { return !g_hooks || g_hooks->light_moves; }
float LightHeight() { return g_hooks ? g_hooks->light_height : kLightHeight; }

// The depth pass's settings, put in force on the shadow texture (bound
// between frames) and on the polygon offset just before the pass. Drawing the
// faces turned from the light is culling those turned to it: the front face
// is made the clockwise one, which also holds inside the teapot, whose own
// culling keeps the front face it finds.
void BeginDepthPass(const DepthPass& d) {
  if (d.framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, d.framebuffer);
    DepthBufferSide = d.framebuffer_side;
  }
  glPolygonOffset(d.offset_factor, d.offset_units);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, d.filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, d.filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, d.edge);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, d.edge);
  if (d.back_faces) glFrontFace(GL_CW);
}

void EndDepthPass(const DepthPass& d) {
  if (d.back_faces) glFrontFace(GL_CCW);
  if (d.framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DepthBufferSide = 0;
  }
}

// Where the light stands on its circle at angle `anim`: x and z (its height
// is kLightHeight), each product narrowed to a float as the frame hands it on.
void LightPoint(float anim, float* x, float* z) {
  *x = float(-double(kLightRadius) * std::cos(double(anim)));
  *z = float(double(kLightRadius) * std::sin(double(anim)));
}

}  // namespace

void SetFrameHooks(const FrameHooks* hooks) { g_hooks = hooks; }

void ApplyCamera() {
  glTranslatef(0, 0, -kCameraDistance);
  glRotatef(kCameraTilt, 1, 0, 0);
  SetGLMouseMove(GL_M0, kMouseSpeed);
}

void AdvanceLight() { TurnLight(kLightStep); }

void TurnLight(float radians) {
  Anim = Anim - radians;
  if (Anim <= kLightStart - kTurn) Anim += kTurn;
  if (Anim > kLightStart) Anim -= kTurn;
}

void PutLight(float marker_size) {
  float x, z;
  LightPoint(Anim, &x, &z);
  PutGLPointLight(GL_LIGHT0, marker_size, x, LightHeight(), z, kLightW);
}

void SkipToFrame(long frame) {
  Anim = kLightStart;
  for (long n = 1; n < frame; ++n) AdvanceLight();
  // The first frame finds the start-up's light, at the origin.
  float x = 0, y = 0, z = 0;
  if (frame > 1) {
    LightPoint(Anim, &x, &z);
    y = LightHeight();
  }
  const float position[4] = {x, y, z, kLightW};
  for (int i = 0; i < 4; ++i) LightPosition[i] = position[i];
}

void OpenGL_Draw2D() {
  OpenGL_I2D(0, 0, 0, 0);
  OpenGL_Init(kFarPlane, 0, 0, 0, 0);
}

void OpenGL_Keyboard() {
  if (SetGLKey('1')) SelectTypeShadow = SHADOW_TEXTURE_SOFTH;
  if (SetGLKey('2')) SelectTypeShadow = SHADOW_TEXTURE_MEDIUM;
  if (SetGLKey('3')) SelectTypeShadow = SHADOW_TEXTURE_DARK;
}

void OpenGL_Draw() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  After(FrameStep::kFrameClear);
  if (g_hooks) BeginDepthPass(g_hooks->depth_pass);
  GenTexShadow(Casters(), LightModelView, LightProjection, ShadowSize(), kShadowDepth, ShadowZoom());
  if (g_hooks) EndDepthPass(g_hooks->depth_pass);
  After(FrameStep::kDepthPass);
  OpenGL_Draw2D();
  OpenGL_Keyboard();
  if (g_hooks && g_hooks->camera) g_hooks->camera();
  else ApplyCamera();
  if (LightMoves()) AdvanceLight();
  PutLight();
  After(FrameStep::kSetUp);
  BindTexShadow(Textured(), LightModelView, LightProjection);
  After(FrameStep::kTexturedPass);
  DrawTexShadow(Base(), SelectTypeShadow, M_ShadowMap);
  After(FrameStep::kShadowPass);
}

void LoopPass(void (*before_swap)()) {
  After(FrameStep::kBegin);
  glClear(GL_COLOR_BUFFER_BIT);
  After(FrameStep::kClear);
  SetGLMsg();
  After(FrameStep::kMessages);
  OpenGL_Draw();
  if (before_swap) before_swap();
  SwapBuffers(DCWindow);
  After(FrameStep::kSwap);
}

int Loop() {
  do {
    LoopPass();
  } while (Active);
  DeleteOGLWindow();
  return 0;
}

}  // namespace umbrafield
