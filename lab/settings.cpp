// The lab's settings and what its controls do to them.
#include "settings.h"

#include <algorithm>
#include <cstdio>

#include "umbrafield.h"

namespace lab {

namespace {

// Starts at the last and largest entry of kSizes, so every Size can be chosen until SetLargestSize
// lowers the limit.
int g_largest = kSizes[sizeof kSizes / sizeof kSizes[0] - 1];

// Pressing the control of the camera in use goes back to the demo's camera, while pressing the
// other camera's control switches straight to it.
void Toggle(Camera camera) {
  Settings& s = Current();
  s.camera = s.camera == camera ? Camera::kDemo : camera;
}

}  // namespace

Settings& Current() {
  static Settings settings;
  return settings;
}

void SetLargestSize(int side) { g_largest = side; }
int LargestSize() { return g_largest; }

void ResetSettings() {
  // The copy is taken before the reset, because views and s would otherwise both be the one static
  // object and the view fields would be lost.
  const Settings views = Current();
  Settings& s = Current();
  s = Settings();
  s.depth_view = views.depth_view;
  s.frustum_view = views.frustum_view;
  s.error_view = views.error_view;
  s.pass = views.pass;
  s.camera = views.camera;
  s.texel_grid = views.texel_grid;
  // The strength lives in umbrafield rather than in Settings, so Settings() cannot bring it back
  // and it is set here.
  umbrafield::SelectTypeShadow = lumicore::SHADOW_TEXTURE_SOFTH;
}

void MoveLight(int turns, int rises) {
  Settings& s = Current();
  // Pausing and dropping any pending step keeps the running light from carrying on past the
  // position placed by hand.
  s.paused = true;
  s.step = false;
  umbrafield::TurnLight(float(turns) * kLightTurn);
  // The height stays within the bounds, for example 59 raised by 3 presses of kLightRise 1 gives
  // 62, which is clamped to 60.
  s.light_height = std::clamp(s.light_height + float(rises) * kLightRise, kLightLowest, kLightHighest);
}

void Apply(Control control) {
  Settings& s = Current();
  switch (control) {
    case Control::kSoft: umbrafield::SelectTypeShadow = lumicore::SHADOW_TEXTURE_SOFTH; break;
    case Control::kMedium: umbrafield::SelectTypeShadow = lumicore::SHADOW_TEXTURE_MEDIUM; break;
    case Control::kDark: umbrafield::SelectTypeShadow = lumicore::SHADOW_TEXTURE_DARK; break;
    case Control::kOffset: s.offset = NextOf(kOffsets, s.offset); break;
    case Control::kUnits: s.units = NextOf(kUnitsList, s.units); break;
    case Control::kSize: {
      const int next = NextOf(kSizes, s.size);
      // A next Size above what the depth pass can draw wraps to the smallest, for example with the
      // largest at 512 a Size of 512 goes on to 1024, which is too big, so it becomes 128.
      s.size = next > g_largest ? kSizes[0] : next;
      break;
    }
    case Control::kZoom: s.zoom = NextOf(kZooms, s.zoom); break;
    case Control::kFilter: s.nearest = !s.nearest; break;
    case Control::kEdge: s.clamp_to_edge = !s.clamp_to_edge; break;
    case Control::kFaces: s.back_faces = !s.back_faces; break;
    case Control::kPause:
      s.paused = !s.paused;
      // A pending step is cleared on either change of pause, so resuming never adds an extra step.
      s.step = false;
      break;
    case Control::kStep:
      // A running light has no step to take.
      if (s.paused) s.step = true;
      break;
    case Control::kReset: ResetSettings(); break;
    case Control::kDepthView: s.depth_view = !s.depth_view; break;
    case Control::kFrustumView: s.frustum_view = !s.frustum_view; break;
    case Control::kErrorView: s.error_view = !s.error_view; break;
    case Control::kTexturedView:
      // Both passes share the single pass field, so choosing one replaces the other, and choosing
      // the shown one again clears it to kNone.
      s.pass = s.pass == PassAlone::kTextured ? PassAlone::kNone : PassAlone::kTextured;
      break;
    case Control::kComparisonView:
      s.pass = s.pass == PassAlone::kComparison ? PassAlone::kNone : PassAlone::kComparison;
      break;
    case Control::kLightEyeView: Toggle(Camera::kLightEye); break;
    case Control::kObserverView: Toggle(Camera::kObserver); break;
    case Control::kTexelGrid: s.texel_grid = !s.texel_grid; break;
  }
}

// Only ever turns views on, never off, and acts on the given Settings rather than on Current().
void ShowView(Control view, Settings* s) {
  switch (view) {
    case Control::kDepthView: s->depth_view = true; break;
    case Control::kFrustumView: s->frustum_view = true; break;
    case Control::kTexturedView: s->pass = PassAlone::kTextured; break;
    case Control::kComparisonView: s->pass = PassAlone::kComparison; break;
    case Control::kErrorView: s->error_view = true; break;
    case Control::kLightEyeView: s->camera = Camera::kLightEye; break;
    case Control::kObserverView: s->camera = Camera::kObserver; break;
    case Control::kTexelGrid: s->texel_grid = true; break;
    default: break;
  }
}

bool IsOn(Control control) { return IsOn(control, Current()); }

bool IsOn(Control control, const Settings& s) {
  switch (control) {
    case Control::kSoft: return umbrafield::SelectTypeShadow == lumicore::SHADOW_TEXTURE_SOFTH;
    case Control::kMedium: return umbrafield::SelectTypeShadow == lumicore::SHADOW_TEXTURE_MEDIUM;
    case Control::kDark: return umbrafield::SelectTypeShadow == lumicore::SHADOW_TEXTURE_DARK;
    case Control::kFilter: return s.nearest;
    case Control::kEdge: return s.clamp_to_edge;
    case Control::kFaces: return s.back_faces;
    case Control::kPause: return s.paused;
    case Control::kDepthView: return s.depth_view;
    case Control::kFrustumView: return s.frustum_view;
    case Control::kTexturedView: return s.pass == PassAlone::kTextured;
    case Control::kComparisonView: return s.pass == PassAlone::kComparison;
    case Control::kErrorView: return s.error_view;
    case Control::kLightEyeView: return s.camera == Camera::kLightEye;
    case Control::kObserverView: return s.camera == Camera::kObserver;
    case Control::kTexelGrid: return s.texel_grid;
    // Cycled values and one-shot actions have no pressed state, so they fall through to false.
    case Control::kOffset:
    case Control::kUnits:
    case Control::kSize:
    case Control::kZoom:
    case Control::kStep:
    case Control::kReset: break;
  }
  return false;
}

}  // namespace lab
