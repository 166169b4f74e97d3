// The shadow lab's cost: its frame, with its status bar and panel drawn once
// a frame, against the demo's own frame in the same window with both hidden,
// and the frame with each view and with a point probed (the error view
// classifying every frame, the light running). The lab needs a window of its own (a status
// bar and the menu hooks), so a child of this program measures it.
#pragma once

#include <map>
#include <string>

#include "options.h"

namespace bench {

// The lab's figures, milliseconds a frame: the medians of every frame of
// the runs.
struct LabCost {
  bool ok = false;
  // By the keys of kLabLines, and what the lab adds timed alone:
  // "bar_and_panel", the status bar's texts updated and the bar and the
  // panel drawn over the picture at the swap; "depth_inset_alone" and
  // "frustum_alone", the two views drawn over a frame.
  std::map<std::string, double> v;
};

// The lines the lab's figures make, in the order printed.
struct LabLine {
  const char* key;
  const char* name;
};
constexpr int kLabLineCount = 11;
extern const LabLine kLabLines[kLabLineCount];

// Runs the child (this program with --lab) and collects its figures.
LabCost RunLabChild(const Options& o);

// The child's side, once the lab's window is started: whole frames of the
// demo and of the lab with each view in alternating runs, and the bar and
// the panel alone, printed as "= key value" lines. Returns the exit status.
int RunLabCosts(const Options& o);

}  // namespace bench
