// The overlay's bracket: every attribute and the three matrices pushed, a
// pixel view over the drawing area, and the frame's effects off.
#include "overlay.h"

#include "area.h"
#include "lumicore/lumicore.h"

namespace lab {

void BeginOverlay() {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  ViewportToArea();
  const Area area = DrawingArea();
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, area.width, 0, area.height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_ALPHA_TEST, GL_FOG, GL_TEXTURE_2D,
                     GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
    glDisable(cap);
}

void EndOverlay() {
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

}  // namespace lab
