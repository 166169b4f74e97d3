// umbrafield-lab --out: the lab's own frames headless, the last one written.
#include "picture.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "headless.h"
#include "lab.h"

namespace lab {

namespace {

std::vector<unsigned char> g_pixels;

void Capture() { g_pixels = umbrafield::ReadBackBuffer(); }

// The texture is read from the drawing area: it can be no larger than the
// area's smaller side (the library then takes the largest power of two that
// fits).
void SayWhereSizeIsCut(const Options& o) {
  const int fits = std::min(o.width, o.height);
  if (o.settings.size <= fits) return;
  int side = 1;
  while (side * 2 <= fits) side *= 2;
  std::fprintf(stderr,
               "umbrafield-lab: the %dx%d drawing area holds a shadow texture of %d, not %d (--area %dx%d gives "
               "room)\n",
               o.width, o.height, side, o.settings.size, std::max(o.width, o.settings.size), o.settings.size);
}

}  // namespace

int WritePicture(const Options& o) {
  const std::string path = o.out.front() == '/' ? o.out : umbrafield::WorkingDir() + "/" + o.out;
  SetDrawingArea(o.width, o.height);
  if (!umbrafield::StartHeadless(StartPicture)) return 1;
  Current() = o.settings;
  umbrafield::SelectTypeShadow = o.strength;
  lumicore::XRot = o.xrot;
  lumicore::YRot = o.yrot;
  lumicore::Depth = o.depth;
  SayWhereSizeIsCut(o);
  for (long n = 1; n <= o.frame; ++n) LabPass(n == o.frame ? Capture : nullptr);
  const int w = lumicore::Width, h = lumicore::Height;
  lumicore::DeleteOGLWindow();
  if (!umbrafield::WritePng(path.c_str(), w, h, g_pixels)) {
    std::fprintf(stderr, "umbrafield-lab: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("%s\n", o.out.c_str());
  return 0;
}

}  // namespace lab
