// The light's frustum drawn in the world as lines, from its apex at the
// light camera's eye through the near plane to the far plane, and the light
// itself as its marker point.
#pragma once

namespace lab {

// The light's marker: a point this many pixels across (PutGLPointLight's Size).
inline constexpr float kLightMarkerSize = 9;

// The light camera's frustum in world coordinates: the eye, and the corners
// of the near and far rectangles, each counter-clockwise as the light sees
// them from the lower left.
struct Frustum {
  double apex[3];
  double near_corners[4][3];
  double far_corners[4][3];
};

// The frustum of the light camera with these view and projection matrices.
// False when they have no meaning: the light on the y axis, where the
// library collapses its view.
bool LightFrustum(const float (&model_view)[16], const float (&projection)[16], Frustum* out);

// Draws the frustum the depth pass of this frame saw, under the current
// modelview matrix (the camera's), as depth-tested lines: from the apex to
// each far corner, the near rectangle and the far rectangle. Then the light,
// where it now is, with PutGLPointLight and kLightMarkerSize. Unlit and
// untextured; leaves every GL state as it found it.
void DrawLightFrustum();

}  // namespace lab
