// Timing the demo's frame from inside: the frame calls back after each of its
// steps, and the callback drains GL and books the time to the step.
#include "timed_frame.h"

#include <algorithm>

#include "machine.h"
#include "umbrafield.h"
#include "worlds.h"

namespace bench {

using umbrafield::FrameStep;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Sorts its own copy, so the caller's vector keeps its order; an empty vector gives 0, and an even
// count averages the middle two: {4, 1, 3, 2} sorts to 1 2 3 4 and gives 2.5.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}
double Min(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

namespace {

// Shared by TimedFrame and Lap, and set only while a timed pass runs; g_lap holds when the
// previous step ended.
PassTimes* g_times = nullptr;
Clock::time_point g_lap;

double* Slot(FrameStep step) {
  switch (step) {
    // The start of the frame books no time, but Lap still restarts the lap clock here.
    case FrameStep::kBegin: return nullptr;
    case FrameStep::kClear: return &g_times->clear_color;
    case FrameStep::kMessages: return &g_times->pump;
    case FrameStep::kFrameClear: return &g_times->clear_frame;
    case FrameStep::kDepthPass: return &g_times->depth;
    case FrameStep::kSetUp: return &g_times->setups;
    case FrameStep::kTexturedPass: return &g_times->textured;
    case FrameStep::kShadowPass: return &g_times->shadow;
    case FrameStep::kSwap: return &g_times->swap;
  }
  return nullptr;
}

void Lap(FrameStep step) {
  // Drains the GL work the step queued, so that work is booked to this step and not to a later
  // one.
  glFinish();
  const auto now = Clock::now();
  if (double* slot = Slot(step)) *slot += Ms(g_lap, now);
  g_lap = now;
}

long g_frames = 0;
std::vector<long> g_read_at;
std::vector<RssMark> g_marks;

}  // namespace

void TimedFrame(const umbrafield::FrameHooks& world, PassTimes* times, void (*before_swap)()) {
  // Works on a copy so the caller's world keeps its own hooks; the pointer is cleared after the
  // pass because the copy lives only in this call.
  umbrafield::FrameHooks hooks = world;
  if (times) {
    hooks.after = Lap;
    g_times = times;
    g_lap = Clock::now();
  }
  umbrafield::SetFrameHooks(&hooks);
  umbrafield::LoopPass(before_swap);
  umbrafield::SetFrameHooks(nullptr);
  g_times = nullptr;
}

// n must be above zero, or the average divides by zero.
double TimeFrames(int n, void (*frame)()) {
  glFinish();
  const auto t0 = Clock::now();
  for (int i = 0; i < n; ++i) frame();
  glFinish();
  return Ms(t0, Clock::now()) / n;
}

void DemoFrame() {
  umbrafield::LoopPass();
  CountFrame();
}

void ReferenceFrame() { TimedFrame(kReference, nullptr); }

void ReadMemoryAt(std::vector<long> frames) { g_read_at = std::move(frames); }
const std::vector<RssMark>& MemoryMarks() { return g_marks; }
long FramesCounted() { return g_frames; }

void CountFrame() {
  ++g_frames;
  // A frame number listed twice in g_read_at records two marks for that frame.
  for (long at : g_read_at)
    if (g_frames == at) g_marks.push_back({at, PeakRssKb(), ResidentKb()});
}

}  // namespace bench
