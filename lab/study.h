// The study: the error view's classes measured headless over a grid of
// settings (each polygon offset factor, Size, zoom and filter) at several
// places of the light around its circle, one row a setting and place,
// written as CSV or JSON.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace lab {

// The study file's format, by its name's extension; kNone for another.
enum class StudyFile { kNone, kCsv, kJson };
StudyFile StudyFormat(const std::string& path);

// The frames the study draws: the light a quarter turn further at each,
// from the frame the pictures show.
inline constexpr long kStudyFrames[] = {60, 123, 186, 249};

// The columns, named once, with what each means (for --help and the manual).
struct StudyColumn {
  const char* name;
  const char* meaning;
};
extern const StudyColumn kStudyColumns[];
extern const int kStudyColumnCount;

// One row: the values of the columns, in their order.
using StudyRow = std::vector<double>;

// The grid of o: every value of each of offset, Size, zoom and filter that
// o does not fix (o.given), at every frame of kStudyFrames or at o.frame
// when given; the other settings, the view and the drawing area are o's.
// Measures each, headless, and writes the rows to o.study, then prints its
// name on stdout. Returns the exit status: 1, after one line on stderr,
// when no GL context can be made or the file cannot be written.
int WriteStudy(const Options& o);

// The rows as the file holds them: CSV with a header line of the column
// names, or JSON, an array of objects keyed by them.
std::string FormatStudy(const std::vector<StudyRow>& rows, StudyFile format);

}  // namespace lab
