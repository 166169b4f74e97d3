// The checker is a texture of the shadow texture's own side, so that its
// texels fall on the shadow texels one for one.
#include "texel_grid.h"

#include <vector>

#include "umbrafield.h"

namespace lab {

namespace {

// The two colours, half clear over the picture; the border outside the
// light's field is wholly clear.
constexpr unsigned char kColours[2][4] = {{255, 214, 40, 110}, {40, 110, 255, 110}};
constexpr GLfloat kClear[4] = {0, 0, 0, 0};
constexpr GLfloat kIdentity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

GLuint g_texture = 0;
int g_side = 0;

// The shadow texture's side as GL holds it.
int ShadowSide() {
  GLint bound = 0, side = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glBindTexture(GL_TEXTURE_2D, umbrafield::M_ShadowMap);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &side);
  glBindTexture(GL_TEXTURE_2D, GLuint(bound));
  return side;
}

void MakeChecker(int side) {
  std::vector<unsigned char> texels(size_t(side) * size_t(side) * 4);
  for (int t = 0; t < side; ++t)
    for (int s = 0; s < side; ++s)
      for (int c = 0; c < 4; ++c) texels[(size_t(t) * side + s) * 4 + c] = kColours[CheckerOf(s, t)][c];
  if (!g_texture) glGenTextures(1, &g_texture);
  glBindTexture(GL_TEXTURE_2D, g_texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, kClear);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  g_side = side;
}

}  // namespace

int CheckerOf(int s, int t) { return (s + t) & 1; }

void DrawTexelGrid() {
  const int side = ShadowSide();
  if (side <= 0) return;
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  if (side != g_side) MakeChecker(side);
  glBindTexture(GL_TEXTURE_2D, g_texture);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  // The eye planes taken under the camera's view give each vertex its world
  // position, which the texture matrix takes into the light's texture.
  const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
  const GLenum gens[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
  for (int i = 0; i < 4; ++i) {
    glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glTexGenfv(coords[i], GL_EYE_PLANE, kIdentity[i]);
    glEnable(gens[i]);
  }
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  umbrafield::BaseScena();
  glPopAttrib();
}

void ForgetTexelGrid() {
  if (g_texture) glDeleteTextures(1, &g_texture);
  g_texture = 0;
  g_side = 0;
}

}  // namespace lab
