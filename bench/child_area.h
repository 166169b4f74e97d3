// The frame at a second drawing area. The library holds one window per
// process, so the parent runs this same program again as a child with
// --child --size WxH and reads its figures back as "= key value" lines.
#pragma once

#include <map>
#include <string>

#include "options.h"

namespace bench {

struct AreaResult {
  int width = 0, height = 0;
  bool ok = false;
  std::map<std::string, double> v;  // the child's figures by key
};

// Runs the child at w by h and collects its figures.
AreaResult RunChild(const Options& o, int w, int h);

// Runs this program again with arguments (and --quick when o has it) and
// collects the "= key value" lines it prints; ok when it ended with 0.
std::map<std::string, double> RunSelf(const Options& o, const std::string& arguments, bool* ok);

// The child's side, once started at o.width by o.height in startup_ms:
// whole frame, per pass and depth pass by size, printed as "= key value"
// lines. Returns the exit status.
int RunArea(const Options& o, double startup_ms);

}  // namespace bench
