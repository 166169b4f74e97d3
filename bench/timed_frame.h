// The demo's own frame (LoopPass), timed step by step through its hooks, and
// the frame counter that reads the memory at chosen frames.
#pragma once

#include <chrono>
#include <vector>

#include "frame.h"

namespace bench {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b);
double Median(std::vector<double> v);
double Min(const std::vector<double>& v);
double Max(const std::vector<double>& v);

// Milliseconds spent in each step of one frame, each drained with glFinish.
struct PassTimes {
  double clear_color = 0, pump = 0, clear_frame = 0, depth = 0, setups = 0, textured = 0, shadow = 0, swap = 0;
  double Other() const { return clear_color + pump + clear_frame + setups + swap; }
  double Total() const { return Other() + depth + textured + shadow; }
};

// One pass of the demo's loop drawing the scenes of world (kDemo: the demo's
// own). With times, every step is drained with glFinish and its time added
// there. before_swap runs as LoopPass runs it.
void TimedFrame(const umbrafield::FrameHooks& world, PassTimes* times, void (*before_swap)() = nullptr);

// Milliseconds per frame over n calls of frame, the GL work drained at both
// ends.
double TimeFrames(int n, void (*frame)());

// The demo's frame, counted; the reference world's frame.
void DemoFrame();
void ReferenceFrame();

// The peak and the resident memory read after a counted frame.
struct RssMark {
  long frames = 0, peak_kb = 0, now_kb = 0;
};
// Reads the memory after the given counted frames; the marks, as taken.
void ReadMemoryAt(std::vector<long> frames);
const std::vector<RssMark>& MemoryMarks();
long FramesCounted();
void CountFrame();

}  // namespace bench
