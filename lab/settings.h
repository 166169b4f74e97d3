// The lab's settings and views: the values each setting takes, what each
// control does to them, and the demo's values that a reset brings back.
#pragma once

#include "controls.h"
#include "frame.h"

namespace lab {

// Each list holds the demo's own value.
inline constexpr float kOffsets[] = {0, 1, 2, lumicore::SHADOW_OFFSET_FACTOR, 8, 16};
// The polygon offset's constant part, in the depth buffer's smallest steps
// (2^-24 of its range here): the demo's 0, then decades.
inline constexpr float kUnitsList[] = {0, 10, 100, 1000, 10000, 100000};
inline constexpr int kSizes[] = {128, 256, umbrafield::kShadowSize, 1024};
inline constexpr float kZooms[] = {1, 1.5f, umbrafield::kShadowZoom, 4};

// The frame's last pass drawn on its own: the textured pass with no shadow
// pass over it, or the shadow pass's comparison alone.
enum class PassAlone { kNone, kTextured, kComparison };

// The shadow strength is the demo's own SelectTypeShadow, which its keys 1,
// 2 and 3 set; everything else the lab keeps here.
struct Settings {
  float offset = lumicore::SHADOW_OFFSET_FACTOR;          // the depth pass's polygon offset factor
  float units = 0;              // and its units
  bool clamp_to_edge = false;   // the texture's edge: GL_CLAMP_TO_EDGE, else the demo's GL_CLAMP
  bool back_faces = false;      // the depth pass draws the faces turned from the light
  int size = umbrafield::kShadowSize;  // the shadow texture's side asked for
  float zoom = umbrafield::kShadowZoom;
  bool nearest = false;  // the comparison's filter: nearest, else linear
  bool paused = false;   // the light held where it is
  bool step = false;     // the held light takes one step in the next frame
  bool depth_view = false;
  bool frustum_view = false;
  bool error_view = false;  // where the shadow map is wrong, against traced rays
  PassAlone pass = PassAlone::kNone;
};

// The lab's settings, one set for the program.
Settings& Current();

// What the control's key and its button do.
void Apply(Control control);

// The shadow strength and every setting back to the demo's; the views stay.
void ResetSettings();

// The value after `current` in a setting's list, round to the first.
template <class T, int N>
T NextOf(const T (&values)[N], T current) {
  for (const T& v : values)
    if (v > current) return v;
  return values[0];
}

}  // namespace lab
