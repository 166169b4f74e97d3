// /proc/self/status and /proc/cpuinfo, read line by line, and GL_RENDERER.
#include "machine.h"

#include <GL/gl.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace bench {

long StatusKb(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(key);
  while (std::getline(f, line))
    if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n);
  // Used when the file cannot be read or has no such line; on Linux ru_maxrss is in kB.
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

long PeakRssKb() { return StatusKb("VmHWM:"); }

long ResidentKb() { return StatusKb("VmRSS:"); }

std::string CpuModel() {
  std::ifstream f("/proc/cpuinfo");
  std::string line;
  while (std::getline(f, line))
    if (line.compare(0, 10, "model name") == 0) {
      const size_t c = line.find(':');
      // substr skips the colon and the space after it.
      return c == std::string::npos ? line : line.substr(c + 2);
    }
  return "unknown";
}

long Cores() { return sysconf(_SC_NPROCESSORS_ONLN); }

std::string Renderer() {
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString gives null without a current context; the result is then empty.
  return r ? r : "";
}

}  // namespace bench
