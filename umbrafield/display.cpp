// The display check of the windowed programs: the platform names the display
// it tried, the program adds what to do instead.
#include "display.h"

#include <cstdio>

#include "platform/win32.h"

namespace umbrafield {

bool OpenDisplay(const char* program, const char* instead) {
  const char* reason = nullptr;
  if (PlatformOpenDisplay(&reason)) return true;
  std::fprintf(stderr, "%s: no window can be shown: %s; %s\n", program, reason ? reason : "no display", instead);
  return false;
}

}  // namespace umbrafield
