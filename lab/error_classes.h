// Where the shadow map is wrong, pixel by pixel: the map's verdict (the
// comparison the shadow pass drew) against the truth (a segment from the
// pixel's surface point to the depth pass's light, traced through the
// casters), each covered pixel put in one class.
#pragma once

#include <cstdint>
#include <vector>

#include "exact_shadows.h"

namespace lab {

enum class PixelClass : uint8_t {
  kEmpty,        // nothing drawn there
  kLitAgreed,    // the map lights it and the light reaches it
  kDarkAgreed,   // the map darkens it and the light cannot reach it
  kWronglyDark,  // the map darkens what the light reaches: acne, over-shadowing at edges
  kWronglyLit,   // the map lights what the light cannot reach: leaks, peter-panning
  kBorder,       // outside the light's field, where the map reads the texture's border
};
inline constexpr int kClassCount = 6;
// Beside its class: the pixel's surface is turned away from the light, where
// the lighting darkens it whatever the map says.
inline constexpr uint8_t kTurnedAway = 0x80;

inline PixelClass ClassOf(uint8_t pixel) { return PixelClass(pixel & ~kTurnedAway); }

// One frame as it is read back after a shadow pass that drew the comparison
// alone (the lab's comparison view): what the camera saw and what the map
// said, with the matrices both were made with.
struct FrameSample {
  int width = 0, height = 0;  // the drawing area, pixels
  // Window depth, 0 to 1, and the comparison, 0 to 255 (white: lit), per
  // pixel, rows bottom-up; depth 1 where nothing was drawn.
  std::vector<float> depth;
  std::vector<uint8_t> verdict;
  double depth_step = 1.0 / (1 << 24);  // the depth buffer's smallest step
  double model_view[16] = {}, projection[16] = {};  // the camera's
  // The depth pass's light camera (umbrafield::LightModelView and
  // LightProjection), and the shadow texture's side as GL holds it.
  float light_model_view[16] = {}, light_projection[16] = {};
  int texture_side = 0;
  // Linear filtering with GL_CLAMP: the comparison takes in the texture's
  // border within half a texel of the light's field's edge and beyond it.
  bool reads_border = true;
};

// Every covered pixel's class, and the counts.
struct ErrorMap {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // a PixelClass, | kTurnedAway where it is so
  // How squarely each pixel's surface faces the light, 0 (edge-on or
  // turned away) to 1, for drawing the world in grey.
  std::vector<float> facing;
  bool light = false;   // false when the light camera has no meaning: no class is given
  long covered = 0;     // pixels where something was drawn
  long in_field = 0;    // of them, inside the light's field
  long agreed_in_field = 0;
  long count[kClassCount] = {};
  long turned_away[kClassCount] = {};

  // A class's share of the covered pixels, in percent (0 when none is).
  double Percent(PixelClass c) const;
  // The share of the pixels inside the light's field where the map and the
  // truth agree, in percent.
  double AgreedInField() const;
};

// Classifies every pixel of the frame against the casters, over the
// machine's cores. A pixel's surface point is the camera's depth unprojected
// at its centre, moved towards the camera by a little more than the depth
// buffer's error there: it stays in the space the camera sees, so that the
// segment to the light never starts inside the surface it lies on.
void Classify(const FrameSample& frame, const CasterTree& casters, ErrorMap* out);

// The inverse of a column-major 4 by 4 matrix; false when it has none.
bool Invert(const double (&m)[16], double (&inverse)[16]);

}  // namespace lab
