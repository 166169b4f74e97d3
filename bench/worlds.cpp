// The world without the teapot, and the reference world: the demo's own
// groups compiled into display lists, the teapot's Bezier patches evaluated
// into plain quad strips once.
#include "worlds.h"

#include <cmath>

#include "umbrafield.h"

namespace bench {

namespace {

using umbrafield::Floor;
using umbrafield::PyramidPillarsWall;
using umbrafield::Tower;

// Casters leave out the floor, the base adds it, and the textured pass selects textures 0 to 2 per
// group, as RefTextured does before giving the teapot 3.
void CastersNoTeapot() {
  PyramidPillarsWall();
  Tower();
}
void BaseNoTeapot() {
  Floor();
  PyramidPillarsWall();
  Tower();
}
void TexturedNoTeapot() {
  lumicore::TextureSelectID(0);
  Floor();
  lumicore::TextureSelectID(1);
  PyramidPillarsWall();
  lumicore::TextureSelectID(2);
  Tower();
}

// The teapot's grids evaluated once into plain vertices, in the order and
// winding that glEvalMesh2(GL_FILL) emits them: one quad strip per grid row.
struct EvalVertex {
  float n[3], s, t, p[3];
};

// Gives the cubic Bernstein weights and their derivatives at t: at t = 0, b = {1, 0, 0, 0} and d =
// {-3, 3, 0, 0}.
void Bernstein(float t, float b[4], float d[4]) {
  const float s = 1 - t;
  b[0] = s * s * s;
  b[1] = 3 * t * s * s;
  b[2] = 3 * t * t * s;
  b[3] = t * t * t;
  d[0] = -3 * s * s;
  d[1] = 3 * s * s - 6 * t * s;
  d[2] = 6 * t * s - 3 * t * t;
  d[3] = 3 * t * t;
}

// K runs along u and J along v; the normal is the cross product of the two partial derivatives,
// normalised only when its length is above zero.
EvalVertex EvalPatch(const float (&g)[4][4][3], float u, float v) {
  float bu[4], du[4], bv[4], dv[4];
  Bernstein(u, bu, du);
  Bernstein(v, bv, dv);
  float p[3] = {}, pu[3] = {}, pv[3] = {};
  for (int J = 0; J < 4; ++J)
    for (int K = 0; K < 4; ++K)
      for (int c = 0; c < 3; ++c) {
        p[c] += bu[K] * bv[J] * g[J][K][c];
        pu[c] += du[K] * bv[J] * g[J][K][c];
        pv[c] += bu[K] * dv[J] * g[J][K][c];
      }
  EvalVertex e{};
  e.n[0] = pu[1] * pv[2] - pu[2] * pv[1];
  e.n[1] = pu[2] * pv[0] - pu[0] * pv[2];
  e.n[2] = pu[0] * pv[1] - pu[1] * pv[0];
  const float len = std::sqrt(e.n[0] * e.n[0] + e.n[1] * e.n[1] + e.n[2] * e.n[2]);
  if (len > 0)
    for (float& c : e.n) c /= len;
  e.s = u;
  e.t = v;
  for (int c = 0; c < 3; ++c) e.p[c] = p[c];
  return e;
}

// Makes grd strips of 2 * (grd + 1) vertices, each pair taking v at j / grd and (j + 1) / grd: for
// grd = 4, 4 strips of 10 vertices.
void EmitGrid(const float (&g)[4][4][3], int grd) {
  for (int j = 0; j < grd; ++j) {
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= grd; ++i) {
      for (int dj = 0; dj <= 1; ++dj) {
        const EvalVertex e = EvalPatch(g, float(i) / grd, float(j + dj) / grd);
        glNormal3fv(e.n);
        glTexCoord2f(e.s, e.t);
        glVertex3fv(e.p);
      }
    }
    glEnd();
  }
}

// What PutGLTeapot draws at the demo's place and tessellation, without
// evaluators.
void PreEvaluatedTeapot() {
  using lumicore::CPData;
  using lumicore::PatchData;
  constexpr int res = umbrafield::kTeapotResolution;
  glPushMatrix();
  umbrafield::PlaceTeapot();
  // Saves the cull face setting and the enables so that the front-face culling below stays inside
  // the teapot.
  glPushAttrib(GL_POLYGON_BIT | GL_ENABLE_BIT);
  glCullFace(GL_FRONT);
  // Each of the 10 patches is drawn as stored and mirrored in y; only the first 6 also get the x
  // and the xy mirrors. Single mirrors reverse K so the winding keeps its direction, while S flips
  // two axes and keeps K.
  for (int I = 0; I < 10; ++I) {
    float P[4][4][3], Q[4][4][3], R[4][4][3], S[4][4][3];
    for (int J = 0; J < 4; ++J)
      for (int K = 0; K < 4; ++K) {
        const float* p = CPData[PatchData[I][4 * J + K]];
        const float* m = CPData[PatchData[I][4 * J + 3 - K]];
        for (int c = 0; c < 3; ++c) {
          P[J][K][c] = p[c];
          Q[J][K][c] = m[c];
          R[J][K][c] = m[c];
          S[J][K][c] = p[c];
        }
        Q[J][K][1] = -m[1];
        R[J][K][0] = -m[0];
        S[J][K][0] = -p[0];
        S[J][K][1] = -p[1];
      }
    EmitGrid(P, res);
    EmitGrid(Q, res);
    if (I < 6) {
      EmitGrid(R, res);
      EmitGrid(S, res);
    }
  }
  glPopAttrib();
  glPopMatrix();
}

// These stay 0 until CompileReference, and kReference's hooks call them.
GLuint g_list_floor = 0, g_list_ppw = 0, g_list_tower = 0, g_list_teapot = 0;

GLuint Compile(void (*draw)()) {
  const GLuint list = glGenLists(1);
  // GL_COMPILE records draw's calls without running them; they run on each glCallList.
  glNewList(list, GL_COMPILE);
  draw();
  glEndList();
  return list;
}

void RefCasters() {
  glCallList(g_list_ppw);
  glCallList(g_list_tower);
  glCallList(g_list_teapot);
}
void RefBase() {
  glCallList(g_list_floor);
  RefCasters();
}
void RefTextured() {
  lumicore::TextureSelectID(0);
  glCallList(g_list_floor);
  lumicore::TextureSelectID(1);
  glCallList(g_list_ppw);
  lumicore::TextureSelectID(2);
  glCallList(g_list_tower);
  lumicore::TextureSelectID(3);
  glCallList(g_list_teapot);
}

}  // namespace

const umbrafield::FrameHooks kDemo = {};
// In order, these are the casters, textured and base hooks, with no after hook; TimedFrame puts
// Lap there when it times a frame.
const umbrafield::FrameHooks kNoTeapot = {CastersNoTeapot, TexturedNoTeapot, BaseNoTeapot, nullptr};
const umbrafield::FrameHooks kReference = {RefCasters, RefTextured, RefBase, nullptr};

void CompileReference() {
  g_list_floor = Compile(Floor);
  g_list_ppw = Compile(PyramidPillarsWall);
  g_list_tower = Compile(Tower);
  g_list_teapot = Compile(PreEvaluatedTeapot);
}

}  // namespace bench
