// The parent and the child of the second drawing area, and the lines between
// them.
#include "child_area.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "measures.h"
#include "machine.h"
#include "timed_frame.h"
#include "umbrafield.h"
#include "worlds.h"

namespace bench {

// Finds this program's own path through /proc/self/exe, runs it through the shell with arguments,
// and keeps only lines of the form "= key value"; any other output of the child is ignored, and ok
// stays false when the path or the pipe cannot be had.
std::map<std::string, double> RunSelf(const Options& o, const std::string& arguments, bool* ok) {
  std::map<std::string, double> figures;
  *ok = false;
  char self[4096];
  // readlink writes no terminator, so one byte is kept free for the 0 set below; a result of 0 or
  // -1 means there is no path to run.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return figures;
  self[n] = 0;
  std::ostringstream cmd;
  cmd << '"' << self << "\" " << arguments;
  if (o.quick) cmd << " --quick";
  // Writes out what this process has printed so far before the child starts.
  std::fflush(stdout);
  FILE* p = popen(cmd.str().c_str(), "r");
  if (!p) return figures;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    char key[128];
    double value = 0;
    // %127s keeps the key within key[128]; a line with a key but no number is skipped, and a key
    // printed twice keeps its last value.
    if (std::sscanf(line, "= %127s %lf", key, &value) == 2) figures[key] = value;
  }
  *ok = pclose(p) == 0;
  return figures;
}

AreaResult RunChild(const Options& o, int w, int h) {
  AreaResult r;
  r.width = w;
  r.height = h;
  bool ok = false;
  r.v = RunSelf(o, "--child --size " + std::to_string(w) + 'x' + std::to_string(h), &ok);
  // A child that exits with 0 still counts as failed unless it printed frame_ms_median, since the
  // report's whole-frame line rests on that figure.
  r.ok = ok && r.v.count("frame_ms_median");
  return r;
}

int RunArea(const Options& o, double startup_ms) {
  // Warm-up frames are drawn but not timed.
  for (int i = 0; i < o.warmup; ++i) DemoFrame();
  std::vector<double> runs;
  // One figure per run, each from o.frames frames; the printed median, min and max are over these
  // runs.
  for (int r = 0; r < o.runs; ++r) runs.push_back(TimeFrames(o.frames, DemoFrame));
  std::vector<double> depth, textured, shadow, other;
  // The pass split comes from separate frames timed step by step; Other() gives what the three
  // passes leave of the frame.
  for (int i = 0; i < o.pass_frames; ++i) {
    PassTimes pt;
    TimedFrame(kDemo, &pt);
    depth.push_back(pt.depth);
    textured.push_back(pt.textured);
    shadow.push_back(pt.shadow);
    other.push_back(pt.Other());
  }
  std::printf("drawing area %dx%d (%s)\n", lumicore::Width, lumicore::Height, Renderer().c_str());
  std::printf("= startup_ms %.3f\n", startup_ms);
  std::printf("= frame_ms_median %.3f\n= frame_ms_min %.3f\n= frame_ms_max %.3f\n", Median(runs), Min(runs),
              Max(runs));
  std::printf("= depth_pass_ms %.3f\n= textured_pass_ms %.3f\n= shadow_pass_ms %.3f\n= other_ms %.3f\n",
              Median(depth), Median(textured), Median(shadow), Median(other));
  // Only sizes that fit the shorter side are measured: at 1600x1200 all three, at 800x600 only 256
  // and 512.
  for (int size : {256, 512, 1024})
    if (size <= std::min(lumicore::Width, lumicore::Height))
      std::printf("= depth_size_%d %.3f\n", size, DepthPassAt(size, o.reps));
  std::printf("= peak_rss_kb %ld\n", PeakRssKb());
  // The window is deleted before the exit status goes back to main.
  lumicore::DeleteOGLWindow();
  return 0;
}

}  // namespace bench
