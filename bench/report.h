// Everything one benchmark run measured, and the two ways it is reported: a
// table on stdout and a JSON file.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "child_area.h"
#include "lab_cost.h"
#include "measures.h"
#include "options.h"
#include "pictures.h"
#include "timed_frame.h"

namespace bench {

struct Results {
  Options options;
  int width = 0, height = 0;  // the drawing area measured in this process
  std::string renderer;
  // Start-up, the texture loads again, the first frame, the reference lists.
  double startup_ms = 0, reload_ms = 0, first_frame_ms = 0, compile_ms = 0;
  // Whole frames in alternating runs, and how the two worlds' pictures and
  // the timed frame's compare with the demo's.
  std::vector<double> demo_runs, reference_runs;
  PictureDiff reference_picture, timed_picture;
  // Frames timed per step, with and without the teapot.
  std::vector<PassTimes> with_teapot, without_teapot;
  std::vector<std::pair<int, TeapotTimes>> teapot_by_res;
  std::vector<std::pair<int, double>> depth_by_size;  // Size, ms
  AreaResult big;                                     // the second drawing area
  LabCost lab;                                        // the shadow lab, in its own window
  OwnCode own;
  long rss_before = 0, rss_started = 0, rss_lists = 0;  // peak kB
  RssMark rss_a, rss_b;
};

void PrintTable(const Results& r);

// Writes the figures as JSON; false when the file cannot be written.
bool WriteJson(const Results& r, const std::string& path);

}  // namespace bench
