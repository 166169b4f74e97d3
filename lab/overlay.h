// Drawing over the finished picture in the viewport's pixels: the frame's
// matrices and state put aside, and put back afterwards.
#pragma once

namespace lab {

// Pushes every attribute and the texture, projection and modelview matrices;
// leaves the viewport on the drawing area and an orthographic view over it
// in pixels (0, 0 at its lower left corner), identity texture and modelview matrices, the matrix mode at
// GL_MODELVIEW, and lighting, depth test, culling, blending, alpha test,
// fog, texturing and texture-coordinate generation off.
void BeginOverlay();

// Puts back what BeginOverlay pushed.
void EndOverlay();

}  // namespace lab
