// The study's file: the columns of its rows, what each means, and the rows
// written as CSV or JSON by the file name's extension.
#pragma once

#include <string>
#include <vector>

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

// The rows as the file holds them: CSV with a header line of the column
// names, or JSON, an array of objects keyed by them.
std::string FormatStudy(const std::vector<StudyRow>& rows, StudyFile format);

}  // namespace lab
