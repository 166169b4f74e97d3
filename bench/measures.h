// The benchmark's narrower measurements: the teapot by tessellation, the
// depth pass by shadow texture size, and the cost of our own steps per call.
#pragma once

namespace bench {

// Milliseconds of the teapot alone in each pass.
struct TeapotTimes {
  double depth = 0, textured = 0, shadow = 0;
  double Sum() const { return depth + textured + shadow; }
};

// The teapot alone at res by res steps a patch, in each pass's own state,
// timed inside the scene so that the library's clears and copies do not
// count: the median of reps frames.
TeapotTimes TeapotAt(int res, int reps);

// The depth pass with a shadow texture of size texels a side: the median of
// reps. Leaves the demo's own shadow texture and views in place.
double DepthPassAt(int size, int reps);

// Microseconds per call of our own steps, the GL work they leave drained.
struct OwnCode {
  double pump = 0, i2d = 0, init = 0, keys = 0, camera = 0, light = 0;
  double depth_no_scene = 0, textured_no_scene = 0, shadow_no_scene = 0;
  double depth_clear = 0, depth_copy = 0, depth_copy_sub = 0;
};
// calls of the cheap steps; passes for the passes without a scene. Ends with
// a demo frame, since the empty passes leave the light's camera in force.
OwnCode MeasureOwnCode(int calls, int passes);

}  // namespace bench
