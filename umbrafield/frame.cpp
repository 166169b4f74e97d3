// The demo's frame: the depth pass, the camera, the light, the textured pass
// and the shadow pass, and the loop that runs it.
#include "frame.h"

#include <cmath>

#include "umbrafield.h"

namespace umbrafield {

using namespace lumicore;

namespace {

constexpr float kTurn = 6.28318530717958647692f;

}  // namespace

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
  GenTexShadow(BaseScena2, LightModelView, LightProjection, kShadowSize, kShadowDepth, kShadowZoom);
  OpenGL_Draw2D();
  OpenGL_Keyboard();
  ApplyCamera();
  AdvanceLight();
  PutLight();
  BindTexShadow(Scena, LightModelView, LightProjection);
  DrawTexShadow(BaseScena, SelectTypeShadow, M_ShadowMap);
}

void LoopPass(void (*before_swap)()) {
  glClear(GL_COLOR_BUFFER_BIT);
  SetGLMsg();
  OpenGL_Draw();
  if (before_swap) before_swap();
  SwapBuffers(DCWindow);
}

int Loop() {
  do {
    LoopPass();
  } while (Active);
  DeleteOGLWindow();
  return 0;
}

}  // namespace umbrafield
