// The depth texture as the light sees it, in an inset in the corner of the
// drawing area where it covers least of the world: read from the real shadow
// texture with its comparison off while it is drawn, its grey levels
// stretched over the depths the world's shadow casters can take, so that
// near is dark and far is light, and texels where no caster stands tinted.
// A scale beside it gives the near and far greys in world units from the
// light.
#pragma once

namespace lab {

// The nearest and farthest window depth (0 to 1) of the shadow casters' box
// (the world less its floor, which the depth pass leaves out) as the light
// camera with these view and projection matrices sees it. False when the camera has no
// meaning: the light on the y axis, where the library collapses its view.
bool WorldDepthRange(const float (&model_view)[16], const float (&projection)[16], float* nearest,
                     float* farthest);

// A window depth of the light camera with this projection as a distance in
// world units along the light's axis.
double DistanceOfDepth(const float (&projection)[16], double depth);

// The inset's place in pixels of the drawing area (0, 0 at its lower-left
// corner): the inset's lower-left corner and its side, and the scale's
// corner beside it (its height is the inset's).
struct InsetPlace {
  int x, y, side;
  int scale_x;
};

// Where the inset and its scale go now: of the drawing area's four corners
// (right of the panel), the one where they cover the fewest pixels of the
// world in the picture's depth buffer; the corner in use is kept until
// another covers clearly fewer.
InsetPlace DepthInsetPlace();

// The colour of the texels where no caster stands (the cleared depth).
inline constexpr float kNothingTint[3] = {0.55f, 0.7f, 0.95f};

// Draws the shadow texture at DepthInsetPlace: grey 0 at the casters'
// nearest depth, 1 at their farthest and beyond, the cleared depth tinted,
// with a grey frame, the scale and its words, and the probe's texel marked.
// Leaves every GL state as it found it, the shadow texture's comparison on
// again.
void DrawDepthInset();

}  // namespace lab
