// The lab's settings and what its controls do to them.
#include "settings.h"

#include "umbrafield.h"

namespace lab {

Settings& Current() {
  static Settings settings;
  return settings;
}

void ResetSettings() {
  const Settings views = Current();
  Settings& s = Current();
  s = Settings();
  s.depth_view = views.depth_view;
  s.frustum_view = views.frustum_view;
  s.error_view = views.error_view;
  s.pass = views.pass;
  umbrafield::SelectTypeShadow = lumicore::SHADOW_TEXTURE_SOFTH;
}

void Apply(Control control) {
  Settings& s = Current();
  switch (control) {
    case Control::kSoft: umbrafield::SelectTypeShadow = lumicore::SHADOW_TEXTURE_SOFTH; break;
    case Control::kMedium: umbrafield::SelectTypeShadow = lumicore::SHADOW_TEXTURE_MEDIUM; break;
    case Control::kDark: umbrafield::SelectTypeShadow = lumicore::SHADOW_TEXTURE_DARK; break;
    case Control::kOffset: s.offset = NextOf(kOffsets, s.offset); break;
    case Control::kUnits: s.units = NextOf(kUnitsList, s.units); break;
    case Control::kSize: s.size = NextOf(kSizes, s.size); break;
    case Control::kZoom: s.zoom = NextOf(kZooms, s.zoom); break;
    case Control::kFilter: s.nearest = !s.nearest; break;
    case Control::kEdge: s.clamp_to_edge = !s.clamp_to_edge; break;
    case Control::kFaces: s.back_faces = !s.back_faces; break;
    case Control::kPause:
      s.paused = !s.paused;
      s.step = false;
      break;
    case Control::kStep:
      s.paused = true;
      s.step = true;
      break;
    case Control::kReset: ResetSettings(); break;
    case Control::kDepthView: s.depth_view = !s.depth_view; break;
    case Control::kFrustumView: s.frustum_view = !s.frustum_view; break;
    case Control::kErrorView: s.error_view = !s.error_view; break;
    case Control::kTexturedView:
      s.pass = s.pass == PassAlone::kTextured ? PassAlone::kNone : PassAlone::kTextured;
      break;
    case Control::kComparisonView:
      s.pass = s.pass == PassAlone::kComparison ? PassAlone::kNone : PassAlone::kComparison;
      break;
  }
}

}  // namespace lab
