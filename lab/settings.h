// The lab's settings and views: the values each setting takes, what each
// control does to them, and the demo's values that a reset brings back.
#pragma once

#include <string>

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

// The light moved by hand: a turn along its circle (radians) and a rise or
// fall (world units) a press, and the heights it keeps between.
inline constexpr float kLightTurn = 4 * umbrafield::kLightStep;
inline constexpr float kLightRise = 1;
inline constexpr float kLightLowest = 5, kLightHighest = 60;

// The frame's last pass drawn on its own: the textured pass with no shadow
// pass over it, or the shadow pass's comparison alone.
enum class PassAlone { kNone, kTextured, kComparison };

// The camera the picture is drawn from: the demo's, the light's own (the
// depth pass's matrices), or an observer placed to frame the light's frustum.
enum class Camera { kDemo, kLightEye, kObserver };

// The shadow strength is the demo's own SelectTypeShadow, which its keys 1,
// 2 and 3 set; everything else the lab keeps here.
struct Settings {
  float offset = lumicore::SHADOW_OFFSET_FACTOR;  // the depth pass's polygon offset factor
  float units = 0;                                // and its units
  bool clamp_to_edge = false;  // the texture's edge: GL_CLAMP_TO_EDGE, else the demo's GL_CLAMP
  bool back_faces = false;     // the depth pass draws the faces turned from the light
  int size = umbrafield::kShadowSize;  // the shadow texture's side asked for
  float zoom = umbrafield::kShadowZoom;
  bool nearest = false;  // the comparison's filter: nearest, else linear
  bool paused = false;   // the light held where it is
  bool step = false;     // the held light takes one step in the next frame
  float light_height = umbrafield::kLightHeight;
  bool depth_view = false;
  bool frustum_view = false;
  bool error_view = false;  // where the shadow map is wrong, against traced rays
  PassAlone pass = PassAlone::kNone;
  Camera camera = Camera::kDemo;
  bool texel_grid = false;
};

// The lab's settings, one set for the program.
Settings& Current();

// The largest shadow texture Size the depth pass can draw now (the lab's own
// depth buffer, or the drawing area without one); S skips the Sizes above.
void SetLargestSize(int side);
int LargestSize();

// What the control's key and its button do.
void Apply(Control control);

// Turns a view on in s, as its key would where it is off (the textured and
// comparison passes alone take each other's place, as do the light's two
// cameras). Other controls change nothing.
void ShowView(Control view, Settings* s);

// Whether the control's button shows as pressed: the chosen strength, and
// the toggles that are on (in s, or in the lab's settings).
bool IsOn(Control control, const Settings& s);
bool IsOn(Control control);

// The light turned along its circle by `turns` times kLightTurn (positive:
// the way it runs) and raised by `rises` times kLightRise, within
// kLightLowest to kLightHighest; the light is paused first.
void MoveLight(int turns, int rises);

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
