// The truth the shadow map is measured against: the shadow casters'
// triangles, captured through feedback from the very scene the depth pass
// draws, in Embree's tree, and segments from surface points to the light
// tested against them.
#pragma once

#include <embree3/rtcore.h>

#include <vector>

#include "lumicore/lumicore.h"

namespace lab {

// The box the world's casters are captured in, in world units: wider than
// the floor, from below it to above the tower's crenellations.
inline constexpr float kWorldLow[3] = {-12, -1, -12}, kWorldHigh[3] = {12, 10, 12};

// Triangles, 9 floats each as lumicore::CaptureGLTriangles gives them, in
// Embree's tree (built once, here), for shadow rays.
class CasterTree {
 public:
  explicit CasterTree(const std::vector<float>& triangles);
  ~CasterTree();
  CasterTree(const CasterTree&) = delete;
  CasterTree& operator=(const CasterTree&) = delete;

  // False when Embree could not start or build the tree; one line on stderr
  // has said why, and nothing is ever blocked.
  bool ok() const { return scene_ != nullptr; }
  int triangles() const { return triangles_; }

  // Whether some triangle crosses the segment from `from` to `to`, in world
  // units (a hit at `from` itself counts). Safe from several threads at once.
  bool Blocked(const float (&from)[3], const float (&to)[3]) const;

 private:
  RTCDevice device_ = nullptr;
  RTCScene scene_ = nullptr;
  int triangles_ = 0;
};

// The casters of the frame's depth pass: `casters` (the procedure the depth
// pass draws) captured over kWorldLow to kWorldHigh and built into a tree at
// the first call, with a current GL context; the same tree at every call
// after, for the program's life.
const CasterTree& FrameCasters(lumicore::LumiProcedure casters);

}  // namespace lab
