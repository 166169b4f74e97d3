// The back buffer read before the swap, for two frames from one state.
#include "pictures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "headless.h"
#include "timed_frame.h"

namespace bench {

namespace {

// The last picture Capture read; CompareWithDemo copies it after the first frame and compares it
// after the second.
std::vector<unsigned char> g_picture;

void Capture() { g_picture = umbrafield::ReadBackBuffer(); }

}  // namespace

PictureDiff Compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  PictureDiff d;
  // Pictures of different sizes, or none, count as wholly different.
  if (a.size() != b.size() || a.empty()) return {1.0, 255};
  size_t differ = 0;
  // Pixels are RGB triples; trailing bytes short of a triple are ignored.
  for (size_t i = 0; i + 2 < a.size(); i += 3) {
    int m = 0;
    for (int c = 0; c < 3; ++c) m = std::max(m, std::abs(int(a[i + c]) - int(b[i + c])));
    d.max = std::max(d.max, m);
    // A pixel counts as differing when its largest channel difference exceeds 8; max still records
    // smaller differences.
    if (m > 8) ++differ;
  }
  d.fraction = double(differ) / double(a.size() / 3);
  return d;
}

PictureDiff CompareWithDemo(const umbrafield::FrameHooks& world, bool timed) {
  // Anim and the light position are saved before the demo's frame and restored after it, so the
  // second frame starts from the same state.
  const float anim = umbrafield::Anim;
  float light[4];
  std::memcpy(light, lumicore::LightPosition, sizeof light);
  umbrafield::LoopPass(Capture);
  const std::vector<unsigned char> demo = g_picture;
  umbrafield::Anim = anim;
  std::memcpy(lumicore::LightPosition, light, sizeof light);
  PassTimes times;
  TimedFrame(world, timed ? &times : nullptr, Capture);
  return Compare(demo, g_picture);
}

}  // namespace bench
