// What the benchmark reads about its own process and the machine: memory and
// processor from /proc, the renderer from GL.
#pragma once

#include <string>

namespace bench {

// The number of kB on the "key N kB" line of /proc/self/status (key with its
// colon, "VmRSS:"); the peak resident set from getrusage when there is no
// such line.
long StatusKb(const char* key);
long PeakRssKb();      // VmHWM: the most memory resident so far
long ResidentKb();     // VmRSS: resident now
std::string CpuModel();  // the first "model name" of /proc/cpuinfo
long Cores();            // processors online
std::string Renderer();  // GL_RENDERER of the current context

}  // namespace bench
