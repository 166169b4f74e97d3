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
};

// The buttons of a group stand together on the panel and share a shape: the
// views are round, the others square with rounded corners.
enum class Group { kStrength, kTexture, kLight, kViews };

struct ControlInfo {
  Control control;
  char key;          // its virtual-key code: a digit or a capital letter
  const char* name;  // the button's images are "lab-" name "N.BMP", "H" and "P"
  const char* help;  // what the key does, for --help and the manual
  Group group;
  uint32_t face;     // the button's colour, 0xRRGGBB
};

inline constexpr ControlInfo kControls[] = {
    {Control::kSoft, '1', "soft", "soft shadows", Group::kStrength, 0xD0D0D0},
    {Control::kMedium, '2', "medium", "medium shadows", Group::kStrength, 0x8C8C8C},
    {Control::kDark, '3', "dark", "dark shadows", Group::kStrength, 0x383838},
    {Control::kOffset, 'O', "offset", "next polygon offset factor: 0, 1, 2, 4, 8, 16", Group::kTexture, 0x3D6FB6},
    {Control::kUnits, 'U', "units", "next polygon offset units: 0, 10, 100, 1000, 10000, 100000", Group::kTexture,
     0x3D6FB6},
    {Control::kSize, 'S', "size", "next shadow texture Size: 128, 256, 512, 1024", Group::kTexture, 0x3D6FB6},
    {Control::kZoom, 'Z', "zoom", "next light zoom (Quality): 1, 1.5, 2.56, 4", Group::kTexture, 0x3D6FB6},
    {Control::kFilter, 'F', "filter", "comparison filter: linear or nearest", Group::kTexture, 0x3D6FB6},
    {Control::kEdge, 'W', "edge", "texture's edge: clamp (reads the border) or clamp to edge", Group::kTexture,
     0x3D6FB6},
    {Control::kFaces, 'B', "faces", "faces the depth pass draws: front or back", Group::kTexture, 0x3D6FB6},
    {Control::kPause, 'P', "pause", "pause or run the light", Group::kLight, 0xD0841C},
    {Control::kStep, 'N', "step", "move the paused light one step", Group::kLight, 0xD0841C},
    {Control::kReset, 'R', "reset", "every setting back to the demo's", Group::kLight, 0xB23A3A},
    {Control::kDepthView, 'D', "depth", "view: the depth texture as the light sees it", Group::kViews, 0x3A965A},
    {Control::kFrustumView, 'L', "frustum", "view: the light's frustum and the light", Group::kViews, 0x3A965A},
    {Control::kTexturedView, 'T', "textured", "view: the textured pass alone", Group::kViews, 0x3A965A},
    {Control::kComparisonView, 'C', "comparison", "view: the comparison alone, lit white, hidden black",
     Group::kViews, 0x3A965A},
    {Control::kErrorView, 'E', "error", "view: where the shadow map is wrong, against traced rays", Group::kViews,
     0x3A965A},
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
