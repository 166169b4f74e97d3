// The two cameras of the light: its own eye, with the depth pass's matrices,
// and an observer placed to frame its whole frustum; and what the observer
// shows beside the world.
#pragma once

#include <array>
#include <vector>

#include "settings.h"

namespace lab {

// The frame's camera for a setting (FrameHooks::camera): null for the demo's.
void (*CameraOf(Camera camera))();

// Where the observer stands for this frame's light camera: it looks at the
// middle of the frustum from its side, a little above, far enough back for
// the whole frustum to fit its 45-degree view, then turned and moved as the
// mouse turns and moves the demo's view. False when the light's camera has
// no meaning (the light on the y axis).
struct Observer {
  double centre[3];   // what it looks at, world units
  double distance;    // from its eye to the centre, before the mouse's move
  double radius;      // of a sphere around the frustum, about the centre
  double azimuth;     // its turn about the world's y axis, degrees
  double tilt;        // its look down, degrees
};
bool ObserverOf(const float (&model_view)[16], const float (&projection)[16], Observer* out);

// The floor's part inside the light's field, between its near and far
// planes: a convex polygon on y = 0, empty where the field misses the floor.
std::vector<std::array<double, 3>> FloorInField(const float (&model_view)[16], const float (&projection)[16]);

// Under the observer's camera: the near and far planes of the light's
// frustum filled half-clear, the floor inside its field tinted, then the
// frustum's lines and the light (DrawLightFrustum). Leaves every GL state
// as it found it.
void DrawObserverScenery();

}  // namespace lab
