// The study's file: its columns named once, its format by the name's
// extension, and its rows written as CSV or JSON.
#include "study_file.h"

#include <cstdio>

namespace lab {

// The order here is the order of every StudyRow's values. The names are the CSV header and the
// JSON keys.
const StudyColumn kStudyColumns[] = {
    {"frame", "the frame drawn"},
    {"light_angle", "the light's angle at the depth pass, radians"},
    {"offset", "the polygon offset's factor"},
    {"units", "the polygon offset's units"},
    {"size", "the shadow texture's Size asked for"},
    {"size_used", "the side GL holds (the drawing area may cut it)"},
    {"zoom", "the light's zoom (Quality)"},
    {"nearest", "1 for the nearest filter, 0 for linear"},
    {"clamp_to_edge", "1 for the edge GL_CLAMP_TO_EDGE, 0 for GL_CLAMP"},
    {"back_faces", "1 where the depth pass draws the back faces"},
    {"covered", "pixels where the world is drawn"},
    {"in_field", "of them, pixels inside the light's field"},
    {"lit", "% lit by the map and by the light"},
    {"dark", "% dark in both"},
    {"wrongly_dark", "% the map darkens, though the light reaches them"},
    {"wrongly_lit", "% the map lights, though the light cannot reach them"},
    {"outside", "% outside the light's field, reading the border"},
    {"wrongly_dark_turned_away", "% wrongly dark on faces turned from the light"},
    {"wrongly_lit_turned_away", "% wrongly lit on faces turned from the light"},
    {"agree_in_field", "% of the pixels in the light's field that agree"},
};
// Counted from the array itself, so an added column changes it without further edits; Measure's
// row must grow with it.
const int kStudyColumnCount = int(sizeof kStudyColumns / sizeof kStudyColumns[0]);

namespace {

// Six significant digits: 0.0123456789 gives "0.0123457" and 1024 gives "1024"; 32 bytes hold any
// %.6g text.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

}  // namespace

StudyFile StudyFormat(const std::string& path) {
  // The name must be longer than the tail, so a bare ".csv" gives kNone; the match is
  // case-sensitive, so ".CSV" gives kNone too.
  auto ends = [&](const std::string& tail) {
    return path.size() > tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
  };
  return ends(".csv") ? StudyFile::kCsv : ends(".json") ? StudyFile::kJson : StudyFile::kNone;
}

std::string FormatStudy(const std::vector<StudyRow>& rows, StudyFile format) {
  std::string text;
  // A header line of names, then one line a row with its values joined by commas.
  if (format == StudyFile::kCsv) {
    for (int c = 0; c < kStudyColumnCount; ++c) text += std::string(c ? "," : "") + kStudyColumns[c].name;
    text += "\n";
    for (const StudyRow& row : rows) {
      for (size_t c = 0; c < row.size(); ++c) text += (c ? "," : "") + Number(row[c]);
      text += "\n";
    }
    return text;
  }
  // Every format but kCsv, kNone among them, is written as JSON.
  text = "[";
  for (size_t r = 0; r < rows.size(); ++r) {
    text += r ? ",\n {" : "\n {";
    // A value past the last named column has no key and is left out of the JSON, while the CSV
    // writes each value of the row.
    for (size_t c = 0; c < rows[r].size() && int(c) < kStudyColumnCount; ++c)
      text += (c ? ", \"" : "\"") + std::string(kStudyColumns[c].name) + "\": " + Number(rows[r][c]);
    text += "}";
  }
  // No rows give "[\n]\n".
  return text + "\n]\n";
}

}  // namespace lab
