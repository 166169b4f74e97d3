// The light's frustum, found by taking the corners of GL's clip cube back
// through the light camera's matrices, and drawn as lines in the world.
#include "frustum.h"

#include <GL/glu.h>

#include "umbrafield.h"

namespace lab {

namespace {

// The lines and the marker: a warm yellow that stands out on the world.
constexpr GLfloat kLineColor[4] = {1.0f, 0.85f, 0.2f, 1.0f};
constexpr GLfloat kMarkerColor[4] = {1.0f, 1.0f, 0.75f, 1.0f};
constexpr float kLineWidth = 2;

// The clip cube's four corners across, lower left first, counter-clockwise.
constexpr int kAcross[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

void Vertex(const double (&p)[3]) { glVertex3d(p[0], p[1], p[2]); }

}  // namespace

bool LightFrustum(const float (&model_view)[16], const float (&projection)[16], Frustum* out) {
  GLdouble mv[16], pr[16];
  for (int i = 0; i < 16; ++i) {
    mv[i] = model_view[i];
    pr[i] = projection[i];
  }
  // With this viewport gluUnProject takes normalised device coordinates
  // plus one: the clip cube's corners.
  const GLint cube[4] = {0, 0, 2, 2};
  for (int i = 0; i < 4; ++i) {
    const double x = kAcross[i][0] + 1, y = kAcross[i][1] + 1;
    double* n = out->near_corners[i];
    double* f = out->far_corners[i];
    if (!gluUnProject(x, y, 0, mv, pr, cube, &n[0], &n[1], &n[2]) ||
        !gluUnProject(x, y, 1, mv, pr, cube, &f[0], &f[1], &f[2]))
      return false;
  }
  // The view's rotation is orthonormal: the eye is minus its transpose times
  // the view's translation.
  for (int axis = 0; axis < 3; ++axis)
    out->apex[axis] = -(mv[4 * axis] * mv[12] + mv[4 * axis + 1] * mv[13] + mv[4 * axis + 2] * mv[14]);
  return true;
}

void DrawLightFrustum() {
  Frustum f;
  const bool seen = LightFrustum(umbrafield::LightModelView, umbrafield::LightProjection, &f);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  for (GLenum cap : {GL_LIGHTING, GL_TEXTURE_2D, GL_BLEND, GL_CULL_FACE, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
                     GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
    glDisable(cap);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  if (seen) {
    glLineWidth(kLineWidth);
    glColor4fv(kLineColor);
    glBegin(GL_LINES);
    for (const auto& corner : f.far_corners) {
      Vertex(f.apex);
      Vertex(corner);
    }
    for (int i = 0; i < 4; ++i) {
      Vertex(f.near_corners[i]);
      Vertex(f.near_corners[(i + 1) % 4]);
      Vertex(f.far_corners[i]);
      Vertex(f.far_corners[(i + 1) % 4]);
    }
    glEnd();
  }
  // A round marker: the smoothed point's coverage blended in.
  glColor4fv(kMarkerColor);
  glEnable(GL_POINT_SMOOTH);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  umbrafield::PutLight(kLightMarkerSize);
  glPopAttrib();
}

}  // namespace lab
