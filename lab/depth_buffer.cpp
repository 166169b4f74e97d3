// The depth pass's framebuffer: one depth renderbuffer, no colour, since the
// pass writes depth alone. Its format is the window's own, 24 bits of depth
// beside 8 of stencil: the texture copied from it is then the one the
// window's depth would give, read the same by the comparison and the depth
// view alike (Mesa reads a copy of a depth-only buffer wrongly without the
// comparison).
#define GL_GLEXT_PROTOTYPES 1
#include "depth_buffer.h"

#include <algorithm>
#include <cstdio>

#include "settings.h"

namespace lab {

namespace {

GLuint g_framebuffer = 0, g_depth = 0;
int g_side = 0;

// The largest power of two the drawing area holds.
int WindowFit() {
  const int limit = std::min(lumicore::Width, lumicore::Height);
  int fit = 1;
  while (fit * 2 <= limit) fit *= 2;
  return fit;
}

}  // namespace

void MakeDepthBuffer() {
  const int side = kSizes[sizeof kSizes / sizeof kSizes[0] - 1];
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glGenFramebuffers(1, &g_framebuffer);
  glGenRenderbuffers(1, &g_depth);
  glBindRenderbuffer(GL_RENDERBUFFER, g_depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, side, side);
  glBindFramebuffer(GL_FRAMEBUFFER, g_framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g_depth);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
  if (complete) {
    g_side = side;
    SetLargestSize(side);
    return;
  }
  ForgetDepthBuffer();
  SetLargestSize(WindowFit());
  std::fprintf(stderr, "umbrafield-lab: GL gives no %dx%d depth buffer; Sizes above %d need a larger drawing area\n",
               side, side, WindowFit());
}

void UseDepthBuffer(umbrafield::DepthPass* depth_pass) {
  depth_pass->framebuffer = g_framebuffer;
  depth_pass->framebuffer_side = g_side;
}

void ForgetDepthBuffer() {
  if (g_framebuffer) glDeleteFramebuffers(1, &g_framebuffer);
  if (g_depth) glDeleteRenderbuffers(1, &g_depth);
  g_framebuffer = g_depth = 0;
  g_side = 0;
}

}  // namespace lab
