// umbrafield-lab --out: the lab's own frames headless, the last one written.
#include "picture.h"

#include <algorithm>
#include <cstdio>

#include "headless.h"
#include "lab.h"

namespace lab {

namespace {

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
  const std::string path = umbrafield::PicturePath(o.out);
  SetDrawingArea(o.width, o.height);
  if (!umbrafield::StartHeadless(StartPicture)) return 1;
  Current() = o.settings;
  umbrafield::SelectTypeShadow = o.strength;
  lumicore::XRot = o.xrot;
  lumicore::YRot = o.yrot;
  lumicore::Depth = o.depth;
  SayWhereSizeIsCut(o);
  return umbrafield::WriteLastFrame(path, o.out, o.frame, LabPass);
}

}  // namespace lab
