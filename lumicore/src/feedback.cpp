// The triangles a scene draws, taken from OpenGL's feedback mode and turned
// back from window coordinates into the world's.
#include <vector>

#include "lumicore/lumicore.h"

namespace lumicore {

namespace {

// The feedback buffer's first size in floats, doubled while the scene
// overflows it: room for about 90,000 triangles at first, 5 million at most.
constexpr GLint kFirstBufferFloats = 1 << 20, kLastBufferFloats = 1 << 26;
// The window the box is mapped onto, in pixels. Its size only scales the
// window coordinates, which feedback hands back as unrounded floats.
constexpr GLint kViewportSide = 4096;

// Everything the capture changes and puts back.
struct SavedState {
  GLint matrix_mode = GL_MODELVIEW;
  GLfloat projection[16], modelview[16];
  void* buffer = nullptr;
  GLint buffer_size = 0, buffer_type = GL_2D;
};

SavedState Save() {
  SavedState s;
  glGetIntegerv(GL_MATRIX_MODE, &s.matrix_mode);
  glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
  glGetPointerv(GL_FEEDBACK_BUFFER_POINTER, &s.buffer);
  glGetIntegerv(GL_FEEDBACK_BUFFER_SIZE, &s.buffer_size);
  glGetIntegerv(GL_FEEDBACK_BUFFER_TYPE, &s.buffer_type);
  // Enables, culling, polygon mode, viewport, depth range and clip planes.
  glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_VIEWPORT_BIT | GL_TRANSFORM_BIT);
  return s;
}

void Restore(const SavedState& s) {
  glPopAttrib();
  glFeedbackBuffer(s.buffer_size, GLenum(s.buffer_type), static_cast<GLfloat*>(s.buffer));
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(s.projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(s.modelview);
  glMatrixMode(GLenum(s.matrix_mode));
}

// The box seen straight down its z axis: x and y across the viewport, z
// from High (window depth 0) to Low (1).
void LookAtBox(const float (&Low)[3], const float (&High)[3]) {
  glViewport(0, 0, kViewportSide, kViewportSide);
  glDepthRange(0, 1);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(Low[0], High[0], Low[1], High[1], -High[2], -Low[2]);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Feedback reports positions alone: lighting would only cost time.
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  GLint planes = 0;
  glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
  for (GLint i = 0; i < planes; ++i) glDisable(GLenum(GL_CLIP_PLANE0 + i));
}

// Reads the GL_3D feedback tokens: each polygon fanned from its first
// corner, each corner taken back into the box's world coordinates.
void ReadPolygons(const std::vector<GLfloat>& buffer, GLint count, const float (&Low)[3], const float (&High)[3],
                  std::vector<float>& Triangles) {
  auto world = [&](const GLfloat* w, float* out) {
    out[0] = Low[0] + w[0] / kViewportSide * (High[0] - Low[0]);
    out[1] = Low[1] + w[1] / kViewportSide * (High[1] - Low[1]);
    out[2] = High[2] - w[2] * (High[2] - Low[2]);
  };
  for (GLint i = 0; i < count;) {
    const GLint token = GLint(buffer[size_t(i++)]);
    if (token == GL_POLYGON_TOKEN) {
      const GLint n = GLint(buffer[size_t(i++)]);
      if (n < 0 || i + 3 * n > count) break;
      float first[3], previous[3], corner[3];
      world(&buffer[size_t(i)], first);
      world(&buffer[size_t(i) + 3], previous);
      for (GLint k = 2; k < n; ++k) {
        world(&buffer[size_t(i) + 3 * k], corner);
        Triangles.insert(Triangles.end(), {first[0], first[1], first[2], previous[0], previous[1], previous[2],
                                           corner[0], corner[1], corner[2]});
        for (int c = 0; c < 3; ++c) previous[c] = corner[c];
      }
      i += 3 * n;
    } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
               token == GL_COPY_PIXEL_TOKEN) {
      i += 3;
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      i += 6;
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      i += 1;
    } else {
      break;
    }
  }
}

}  // namespace

int CaptureGLTriangles(LumiProcedure RecordScene, const float (&Low)[3], const float (&High)[3],
                       std::vector<float>& Triangles) {
  const size_t before = Triangles.size();
  GLint mode = 0;
  glGetIntegerv(GL_RENDER_MODE, &mode);
  if (!RecordScene || mode != GL_RENDER) return 0;
  for (int c = 0; c < 3; ++c)
    if (!(Low[c] < High[c])) return 0;
  const SavedState saved = Save();
  LookAtBox(Low, High);
  std::vector<GLfloat> buffer;
  GLint count = -1;
  for (GLint size = kFirstBufferFloats; count < 0 && size <= kLastBufferFloats; size *= 2) {
    buffer.assign(size_t(size), 0.0f);
    glFeedbackBuffer(size, GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    RecordScene();
    count = glRenderMode(GL_RENDER);
  }
  if (count > 0) ReadPolygons(buffer, count, Low, High, Triangles);
  Restore(saved);
  return int((Triangles.size() - before) / 9);
}

}  // namespace lumicore
