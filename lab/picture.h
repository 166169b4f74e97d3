// Pictures without a display: the lab's frames on SDL's offscreen driver,
// with its settings and views, written as a PNG file.
#pragma once

#include "options.h"

namespace lab {

// How the lab's picture is had without a display.
constexpr const char kPictureInstead[] = "umbrafield-lab --out FILE.png draws the lab's picture without a display";

// Draws frame o.frame headless at o's drawing area, camera, settings and
// views, and writes it as o.out (relative to the working directory the
// program was started in) when given; with o.probe, prints the probe's
// figures at its pixel. Says in one line on stderr what the first frame
// cannot show. Returns the exit status.
int WritePicture(const Options& o);

}  // namespace lab
