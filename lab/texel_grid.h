// The shadow texels on the world: a two-colour checker, one square per texel
// of the shadow texture at its current side, projected from the light
// exactly as the depth texture is (eye-linear coordinates through the
// texture matrix the textured pass leaves), read nearest, blended over the
// picture. Where the light grazes a surface its texels stretch.
#pragma once

namespace lab {

// Draws the checker over the world (BaseScena) under the picture's camera,
// after the frame, while the texture matrix holds the light's camera.
// Outside the light's field nothing is drawn. Leaves every GL state as it
// found it; the checker's texture is made anew when the side changes.
void DrawTexelGrid();

// The checker's colour at texel (s, t): 0 for the first colour, 1 for the
// second. A texel and its four neighbours always differ.
int CheckerOf(int s, int t);

// Frees the checker's texture (before the GL context goes).
void ForgetTexelGrid();

}  // namespace lab
