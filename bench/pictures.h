// Pictures of two frames drawn from the same state, compared pixel by pixel.
#pragma once

#include <vector>

#include "frame.h"

namespace bench {

struct PictureDiff {
  double fraction = 0;  // of the pixels that differ by more than 8 in a channel
  int max = 0;          // the largest difference in any channel, 0 to 255
};

PictureDiff Compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);

// Draws the demo's own frame, then, from the same light and animation state,
// the frame with world's scenes, timed step by step when timed is set, and
// compares the two pictures. Two frames of the demo run.
PictureDiff CompareWithDemo(const umbrafield::FrameHooks& world, bool timed);

}  // namespace bench
