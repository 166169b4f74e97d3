// The demo's frame: the depth pass, the camera, the light, the textured pass
// and the shadow pass, and the loop that runs it.
#include "frame.h"

#include <cmath>

#include "umbrafield.h"

namespace umbrafield {

using namespace lumicore;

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

}  // namespace

void SetFrameHooks(const FrameHooks* hooks) { g_hooks = hooks; }

void ApplyCamera() {
  glTranslatef(0, 0, -kCameraDistance);
  glRotatef(kCameraTilt, 1, 0, 0);
  SetGLMouseMove(GL_M0, kMouseSpeed);
}

void AdvanceLight() {
  Anim = Anim - kLightStep;
  if (Anim <= 1.0f - kTurn) Anim += kTurn;
}

void PutLight(float marker_size) {
  PutGLPointLight(GL_LIGHT0, marker_size, float(-double(kLightRadius) * std::cos(double(Anim))), kLightHeight,
                  float(double(kLightRadius) * std::sin(double(Anim))), kLightW);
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
  GenTexShadow(Casters(), LightModelView, LightProjection, ShadowSize(), kShadowDepth, ShadowZoom());
  After(FrameStep::kDepthPass);
  OpenGL_Draw2D();
  OpenGL_Keyboard();
  ApplyCamera();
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
