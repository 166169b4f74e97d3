// The point probe: one surface point of the picture, and the shadow test at
// it as the depth pass and the comparison see it.
#pragma once

#include <string>

#include "frame.h"

namespace lab {

// What the probe finds at a surface point. Depths are window depths of the
// light's camera, 0 at its near plane and 1 at its far plane.
struct ProbeFigures {
  double world[3] = {};        // the surface point, world units
  double light_depth = 0;      // its depth as the light's camera sees it
  double light_distance = 0;   // the same along the light's axis, world units
  double stored_depth = 0;     // what the shadow texture holds at its texel
  double difference = 0;       // stored_depth - light_depth: below 0 the texel hides the point
  double offset_share = 0;     // the polygon offset's part of stored_depth on this surface
  double lit = 0;              // the comparison as the shadow pass filters it: 0 hidden, 1 lit
  double texel[2] = {};        // one texel's sides on the surface (across s, across t), world units
  int texel_index[2] = {};     // the texel the point falls in, (s, t) from the lower left
  int texture_side = 0;        // the texture's side in texels
  bool in_field = false;       // inside the light's field; outside it the border is read
};

// Asks for the probe of the surface under the drawing area's pixel (x, y),
// counted from its top left as the mouse gives it; the next frame finds it.
void RequestProbe(int x, int y);
void ClearProbe();

// After a frame, while the depth buffer and the matrices are the picture's
// and the shadow texture is bound: finds the asked-for point (a pixel on no
// surface clears the probe) and the figures at the probe's point for this
// frame's depth pass. Returns whether a probe is on.
bool UpdateProbe(const umbrafield::DepthPass& depth_pass);

// The probe's figures, null while no probe is on.
const ProbeFigures* CurrentProbe();

// The figures at a surface point of the world with its unit normal, for
// this frame's depth pass (LightModelView, LightProjection and the bound
// shadow texture's contents). False when the light's camera has no meaning
// (the light on the y axis) or the point is behind it.
bool ProbeSurface(const double (&world)[3], const double (&normal)[3], const umbrafield::DepthPass& depth_pass,
                  ProbeFigures* out);

// The figures in words, for the status bar: in full, or short.
std::string ProbeText(const ProbeFigures& f, bool short_form);

// Marks the probe's point in the picture with a cross, under the picture's
// matrices; leaves every GL state as it found it.
void DrawProbeMark();

}  // namespace lab
