// The depth texture as the light sees it, in an inset at the top right of
// the drawing area: read from the real shadow texture with its comparison
// off while it is drawn, its grey levels stretched over the depths the
// world's shadow casters can take, so that near is dark and far is light.
#pragma once

namespace lab {

// The nearest and farthest window depth (0 to 1) of the shadow casters' box
// (the world less its floor, which the depth pass leaves out) as the light
// camera with these view and projection matrices sees it. False when the camera has no
// meaning: the light on the y axis, where the library collapses its view.
bool WorldDepthRange(const float (&model_view)[16], const float (&projection)[16], float* nearest,
                     float* farthest);

// The inset's place in pixels of the viewport (0, 0 at its lower-left
// corner): the inset's lower-left corner and its side.
struct InsetPlace {
  int x, y, side;
};
// Where the inset goes in the current viewport.
InsetPlace DepthInsetPlace();

// Draws the shadow texture at DepthInsetPlace: grey 0 at the casters'
// nearest depth, 1 at their farthest and beyond (the cleared depth where no
// caster stands is white), with a grey frame. Leaves every GL state as it
// found it, the shadow texture's comparison on again.
void DrawDepthInset();

}  // namespace lab
