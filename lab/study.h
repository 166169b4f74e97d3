// The study: the error view's classes measured headless over a grid of
// settings (each polygon offset factor, Size, zoom and filter) at several
// places of the light around its circle, one row a setting and place,
// written as CSV or JSON.
#pragma once

#include <string>
#include <vector>

#include "options.h"
#include "study_file.h"

namespace lab {

// The grid of o: every value of each of offset, Size, zoom and filter that
// o does not fix (o.given), at every frame of kStudyFrames or at o.frame
// when given; the other settings, the view and the drawing area are o's.
// Measures each, headless, and writes the rows to o.study, then prints its
// name on stdout. Returns the exit status: 1, after one line on stderr,
// when no GL context can be made or the file cannot be written.
int WriteStudy(const Options& o);

}  // namespace lab
