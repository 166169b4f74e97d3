// The lab's controls, named once: every setting and view has a key and a
// button on the panel. The program reads its keys and makes its buttons from
// this table, --help lists it, and the build draws the buttons' images from
// it.
#pragma once

#include <cstdint>

namespace lab {

enum class Control {
  kSoft,
  kMedium,
  kDark,
  kOffset,
  kUnits,
  kSize,
  kZoom,
  kFilter,
  kEdge,
  kFaces,
  kPause,
  kStep,
  kReset,
  kDepthView,
  kFrustumView,
  kTexturedView,
  kComparisonView,
  kErrorView,
  kLightEyeView,
  kObserverView,
  kTexelGrid,
};

// The buttons of a group stand together on the panel and share a shape: the
// views are round, the others square with rounded corners.
enum class Group { kStrength, kTexture, kLight, kViews };

struct ControlInfo {
  Control control;
  char key;          // its virtual-key code: a digit or a capital letter
  const char* name;  // the button's images are "lab-" name "N.BMP", "H" and "P"
  const char* view;  // a view's name for --view and in the picture; null for the rest
  const char* help;  // what the key does; HelpOf (settings.h) adds the values
  Group group;
  uint32_t face;     // the button's colour, 0xRRGGBB
};

inline constexpr ControlInfo kControls[] = {
    {Control::kSoft, '1', "soft", nullptr, "soft shadows", Group::kStrength, 0xD0D0D0},
    {Control::kMedium, '2', "medium", nullptr, "medium shadows", Group::kStrength, 0x8C8C8C},
    {Control::kDark, '3', "dark", nullptr, "dark shadows", Group::kStrength, 0x383838},
    {Control::kOffset, 'O', "offset", nullptr, "next polygon offset factor of the depth pass", Group::kTexture,
     0x3D6FB6},
    {Control::kUnits, 'U', "units", nullptr, "next polygon offset units of the depth pass", Group::kTexture, 0x3D6FB6},
    {Control::kSize, 'S', "size", nullptr, "next shadow texture Size", Group::kTexture, 0x3D6FB6},
    {Control::kZoom, 'Z', "zoom", nullptr, "next zoom of the light's camera (Quality)", Group::kTexture, 0x3D6FB6},
    {Control::kFilter, 'F', "filter", nullptr, "the comparison's filter: linear or nearest", Group::kTexture,
     0x3D6FB6},
    {Control::kEdge, 'W', "edge", nullptr, "the texture's edge: clamp (reads the border) or clamp to edge",
     Group::kTexture, 0x3D6FB6},
    {Control::kFaces, 'B', "faces", nullptr, "the faces the depth pass draws: front or back", Group::kTexture,
     0x3D6FB6},
    {Control::kPause, 'P', "pause", nullptr, "pause or run the light", Group::kLight, 0xD0841C},
    {Control::kStep, 'N', "step", nullptr, "move the paused light one step", Group::kLight, 0xD0841C},
    {Control::kReset, 'R', "reset", nullptr, "every setting back to the demo's; the views stay", Group::kLight,
     0xB23A3A},
    {Control::kDepthView, 'D', "depth", "depth", "view: the depth texture as the light sees it, with its scale",
     Group::kViews, 0x3A965A},
    {Control::kFrustumView, 'L', "frustum", "frustum", "view: the light's frustum as lines, and the light",
     Group::kViews, 0x3A965A},
    {Control::kTexturedView, 'T', "textured", "textured", "view: the textured pass alone", Group::kViews, 0x3A965A},
    {Control::kComparisonView, 'C', "comparison", "comparison", "view: the comparison alone, lit white, hidden black",
     Group::kViews, 0x3A965A},
    {Control::kErrorView, 'E', "error", "error", "view: where the shadow map is wrong, against traced rays",
     Group::kViews, 0x3A965A},
    {Control::kLightEyeView, 'Y', "lighteye", "light-eye", "view: the world from the light's eye, as the depth pass sees it",
     Group::kViews, 0x2F7F9E},
    {Control::kObserverView, 'V', "observer", "observer", "view: the light's frustum watched from outside, its floor tinted",
     Group::kViews, 0x2F7F9E},
    {Control::kTexelGrid, 'G', "texels", "texels", "view: the shadow texels on the world, a checker square each",
     Group::kViews, 0x2F7F9E},
};
inline constexpr int kControlCount = int(sizeof kControls / sizeof kControls[0]);

// A control's number is its place in the table.
constexpr bool TableInOrder() {
  for (int i = 0; i < kControlCount; ++i)
    if (int(kControls[i].control) != i) return false;
  return true;
}
static_assert(TableInOrder(), "kControls lists the controls in the order of Control");

// The prefix of a button's image files (lumicore::BmpType), in the folder of
// the scene textures.
inline constexpr const char kImagePrefix[] = "lab-";

}  // namespace lab
