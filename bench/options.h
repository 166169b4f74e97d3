// umbrafield-bench's command line: what to measure and how long.
#pragma once

#include <optional>
#include <string>

#include "frame.h"

namespace bench {

struct Options {
  bool quick = false;  // a few frames only: a smoke run
  bool child = false;  // run for a parent at another drawing area
  std::string json;    // also write the figures here
  bool area = false;   // --size given: the drawing area's figures only
  bool lab = false;    // run for a parent: the shadow lab's figures only
  int width = umbrafield::kWindowWidth, height = umbrafield::kWindowHeight;
  int runs = 5, frames = 30, warmup = 10, pass_frames = 15, reps = 5;
  long rss_a = 100, rss_b = 1000;  // the frames after which the memory is read
};

// Reads the command line into o, with the counts that --quick and --size
// imply. Returns the status to exit with when the program should stop.
std::optional<int> ParseOptions(int argc, char** argv, Options* o);

}  // namespace bench
