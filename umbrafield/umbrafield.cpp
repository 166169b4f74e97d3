// The demo's little world, its textures, its start-up and the whole program.
#include "umbrafield.h"

namespace umbrafield {

using namespace lumicore;

namespace {

// The twelve crenellations stand on the tower's top at y = 5, the 4.5 of the shaft plus 0.5. The
// two side rows sit at x = 5.1 and 6.9, the centre 6 ± 0.9, each at z = ±0.9 and ±0.3, and four
// more at x = 5.7 and 6.3 fill the front and back edges.
constexpr float kCrenellations[12][3] = {
    {5.1f, 5, -0.9f}, {5.1f, 5, -0.3f}, {5.1f, 5, 0.3f}, {5.1f, 5, 0.9f},
    {6.9f, 5, -0.9f}, {6.9f, 5, -0.3f}, {6.9f, 5, 0.3f}, {6.9f, 5, 0.9f},
    {5.7f, 5, -0.9f}, {6.3f, 5, -0.9f}, {5.7f, 5, 0.9f}, {6.3f, 5, 0.9f},
};

}  // namespace

void PlaceTeapot() {
  // The rotation after the translation turns the teapot about its own origin, not the world's.
  glTranslatef(0, 0, 7.5f);
  glRotatef(90, -1, 0, 0);
}

void Teapot(int resolution) {
  // Pushing and popping leaves the caller's modelview unchanged.
  glPushMatrix();
  PlaceTeapot();
  PutGLTeapot(0, 0, 0, 1.0f, resolution);
  glPopMatrix();
}

void Floor() {
  const float h = kFloorHalfSide;
  Quad(-h, 0, -h, h, 0, -h, -h, 0, h, h, 0, h);
}

void PyramidPillarsWall() {
  Cubo2(0, 0, 0, -3, 0, -3, 3, 0.5f, 3, 0.5f);
  Cubo2(0, 0.5f, 0, -2.5f, 0, -2.5f, 2.5f, 0.5f, 2.5f, 0.5f);
  Cubo2(0, 1, 0, -2, 0, -2, 2, 0.5f, 2, 0.5f);
  Cubo2(0, 1.5f, 0, -1.5f, 0, -1.5f, 1.5f, 0.5f, 1.5f, 0.5f);
  Cubo2(0, 2, 0, -1, 0, -1, 1, 0.5f, 1, 0.5f);
  Cubo2(0, 2.5f, 0, -0.5f, 0, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f);
  Cubo2(-6, 0, -2, -0.25f, 0, -0.25f, 0.25f, 3, 0.25f, 0.5f);
  Cubo2(-6, 0, 0, -0.25f, 0, -0.25f, 0.25f, 3, 0.25f, 0.5f);
  Cubo2(-6, 0, 2, -0.25f, 0, -0.25f, 0.25f, 3, 0.25f, 0.5f);
  Cubo2(0, 0, -5, -6.5f, 0, -0.25f, 3, 1.6f, 0.25f, 0.5f);
}

void Tower() {
  Cubo2(6, 0, 0, -0.7f, 0, -0.7f, 0.7f, 4.5f, 0.7f, 0.5f);
  Cubo2(6, 4.5f, 0, -1, 0, -1, 1, 0.5f, 1, 0.5f);
  for (const auto& p : kCrenellations) Cubo2(p[0], p[1], p[2], -0.1f, 0, -0.1f, 0.1f, 0.25f, 0.1f, 0.5f);
}

void Quad(float X1, float Y1, float Z1, float X2, float Y2, float Z2, float X3, float Y3, float Z3, float X4,
          float Y4, float Z4) {
  // Culling is off and two-sided lighting on while the quad is drawn, so it shows from either
  // side; both are restored afterwards.
  TwoSideOn();
  glDisable(GL_CULL_FACE);
  glBegin(GL_QUADS);
  // A single normal, taken from the first three corners, serves the whole quad.
  FindNormal(X2, Y2, Z2, X1, Y1, Z1, X3, Y3, Z3);
  glNormal3f(float(FNormal[0]), float(FNormal[1]), float(FNormal[2]));
  LineFree(3, 3, 0, 3, X2, Y2, Z2, X1, Y1, Z1, true);
  LineFree(0, 0, 3, 0, X3, Y3, Z3, X4, Y4, Z4, true);
  glEnd();
  glEnable(GL_CULL_FACE);
  TwoSideOff();
}

void BaseScena() {
  Floor();
  PyramidPillarsWall();
  Tower();
  Teapot();
}

void BaseScena2() {
  PyramidPillarsWall();
  Tower();
  Teapot();
}

void Scena() {
  // Slot i takes kTextureFiles[i]: floor, rock, stone blocks, then marble for the teapot.
  TextureSelectID(0);
  Floor();
  TextureSelectID(1);
  PyramidPillarsWall();
  TextureSelectID(2);
  Tower();
  TextureSelectID(3);
  Teapot();
}

bool AskFullScreen() {
  // Any answer but No, including a box that fails, counts as yes.
  return MessageBoxA(0, "Settare lo schermo intero?  ", "Video!", MB_YESNO | MB_ICONQUESTION) != IDNO;
}

void OpenGL_Texture() {
  for (int slot = 0; slot < kTextureCount; ++slot) {
    // Clearing the last error first means a warning gives only a reason from this load.
    SetLastError(ERROR_SUCCESS);
    TextureLoadID(kTextureFiles[slot], slot);
    // The library leaves an unreadable file's slot empty and says nothing;
    // the program names it, so that a grey world is never a mystery.
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    // A zero width on level 0 of the bound texture means the file gave no picture.
    if (width == 0) WarnUnreadableTexture(kTextureFiles[slot]);
  }
}

void OpenGL_CreateList() {
  OpenGL_Texture();
  // Last, so that the shadow texture is the bound one for the first frame.
  SetTexShadow(M_ShadowMap);
}

void Start(bool full_screen) { StartAt(full_screen, kWindowWidth, kWindowHeight); }

void StartAt(bool full_screen, int width, int height, const char* title) {
  // FullScreen is set before CreateOGLWindow, which reads it.
  FullScreen = full_screen;
  OGLWindowSetting(Arrow, "", Generic, "");
  CreateOGLWindow(title, width, height, kWindowBits, FullScreen);
  // GL set-up follows window creation, which provides the context; the light and textures come
  // after it.
  OpenGL_Init(kFarPlane, 0, 0, 0, 0);
  SetGLRefractive();
  SetGLLight(GL_LIGHT0, 0, 0, 0, kLightW);
  OpenGL_CreateList();
}

int Run() {
  Start(AskFullScreen());
  return Loop();
}

}  // namespace umbrafield
