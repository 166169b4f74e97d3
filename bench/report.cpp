// The benchmark's figures in one table: each with its label in the printed
// table, its JSON key and its value. The table on stdout and the JSON file
// are both made from it, so that neither can name a figure the other lacks.
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "machine.h"

namespace bench {

namespace {

// The median of one field over the frames; the overload below does the same for a member function
// such as Total or Other.
double MedianOf(const std::vector<PassTimes>& v, double PassTimes::*m) {
  std::vector<double> x;
  for (const auto& p : v) x.push_back(p.*m);
  return Median(x);
}
double MedianOf(const std::vector<PassTimes>& v, double (PassTimes::*f)() const) {
  std::vector<double> x;
  for (const auto& p : v) x.push_back((p.*f)());
  return Median(x);
}

// The share of a pass's time the teapot takes: the pass with it against the
// pass without it.
double Share(double full, double rest) { return full > 0 ? std::max(0.0, (full - rest) / full) : 0.0; }
// The part as a fraction of the whole, and 0 when the whole is not positive.
double Part(double part, double whole) { return whole > 0 ? part / whole : 0.0; }
// Frames a second from milliseconds a frame: 20 ms gives 50.
double PerSecond(double ms) { return ms > 0 ? 1000.0 / ms : 0.0; }

// 32 times res squared: res 8 gives 2048, res 64 gives 131072.
int Quads(int res) { return 32 * res * res; }
// The teapot is drawn once in each of three passes, so res 8 in 6 ms gives 3 × 2048 / 0.006 =
// 1,024,000 quads a second.
double QuadsPerSecond(int res, double ms) { return ms > 0 ? 3.0 * Quads(res) / (ms / 1000) : 0; }

// The sizes looked for among the child's figures.
const int kBigSizes[] = {256, 512, 1024};

// The same key RunArea prints for each size, so the child's lines can be found by size.
std::string SizeKey(int size) { return "depth_size_" + std::to_string(size); }

// One of the child's figures; 0 where it printed none.
double Of(const std::map<std::string, double>& v, const std::string& key) { return v.count(key) ? v.at(key) : 0.0; }

// How a figure is kept in the JSON and given to its format: a number, a
// whole number (as a long), a fraction (printed as a percentage), a text or
// a flag (its format printed when it is set).
enum class Kind { kReal, kWhole, kShare, kText, kFlag };

// One figure: the JSON key it is written under (none for what the table
// derives from other figures), its value and its printf format.
struct Figure {
  // An empty key keeps the figure out of the JSON, leaving it to the table alone.
  std::string key;
  double value = 0;
  // Given exactly one argument, whose type follows kind: long, double, percentage or text.
  const char* format = "";
  Kind kind = Kind::kReal;
  // Read only for Kind::kText.
  std::string text = {};
};
// A whole-number figure; its value is turned into a long when printed and written.
Figure Whole(std::string key, double value, const char* format) { return {std::move(key), value, format, Kind::kWhole}; }

// A line of the table: its label and its figures, in the order printed.
struct Line {
  std::string label;
  std::vector<Figure> figures;
};

// A part of the report: its heading, and where its figures go in the JSON:
// the top level (json empty), an object named json, or, with rows, an array
// named json holding one object a line.
struct Section {
  std::string heading;
  std::string json;
  // When set, each line becomes one object in an array named json rather than keys in one object.
  bool rows = false;
  std::vector<Line> lines;
};

// Formats up to three long arguments; the format must take longs, and the text is cut at 159
// characters.
std::string Printf(const char* format, long a, long b = 0, long c = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// The one table.
std::vector<Section> Figures(const Results& r) {
  // Every figure is derived from r at each call, so PrintTable and WriteJson each build the same
  // table.
  const Options& o = r.options;
  const double frame = Median(r.demo_runs), reference = Median(r.reference_runs);
  const double depth = MedianOf(r.with_teapot, &PassTimes::depth);
  const double textured = MedianOf(r.with_teapot, &PassTimes::textured);
  const double shadow = MedianOf(r.with_teapot, &PassTimes::shadow);
  const double other = MedianOf(r.with_teapot, &PassTimes::Other);
  // The median total of the timed frames, the denominator for each pass's share of the frame.
  const double timed = MedianOf(r.with_teapot, &PassTimes::Total);
  std::vector<Section> report;

  // No heading and no JSON name: the label and these figures make one unindented line and
  // top-level keys; " (quick)" is printed only when the flag is set.
  report.push_back({"", "", false,
                    {{"umbrafield-bench",
                      {{"quick", double(o.quick), " (quick)", Kind::kFlag},
                       Whole("width", r.width, ": %ldx"),
                       Whole("height", r.height, "%ld drawing area"),
                       Whole("runs", o.runs, ", %ld runs"),
                       Whole("frames_per_run", o.frames, " x %ld frames"),
                       {"renderer", 0, ", %s", Kind::kText, r.renderer},
                       Whole("nproc", double(Cores()), ", %ld cores"),
                       {"cpu", 0, ", %s", Kind::kText, CpuModel()}}}}});

  report.push_back({"start-up (window, view, light, 4 textures, shadow texture)", "", false,
                    {{"whole", {{"startup_ms", r.startup_ms, "%9.1f ms"}}},
                     {"texture loads alone, cached", {{"texture_load_ms", r.reload_ms, "%9.1f ms"}}},
                     {"first frame", {{"first_frame_ms", r.first_frame_ms, "%9.1f ms"}}}}});

  report.push_back(
      {Printf("whole frame (medians of the runs, after %ld warm-up frames)", o.warmup), "", false,
       {{"demo",
         {{"frame_ms_median", frame, "%9.2f ms"},
          {"frame_ms_min", Min(r.demo_runs), "  (%.2f"},
          {"frame_ms_max", Max(r.demo_runs), " .. %.2f)"},
          {"fps_median", PerSecond(frame), "  %6.2f fps"}}},
        {"reference (display lists)",
         {{"reference_frame_ms_median", reference, "%9.2f ms"},
          {"reference_frame_ms_min", Min(r.reference_runs), "  (%.2f"},
          {"reference_frame_ms_max", Max(r.reference_runs), " .. %.2f)"},
          {"reference_fps_median", PerSecond(reference), "  %6.2f fps"}}},
        {"demo / reference", {{"reference_ratio", Part(frame, reference), "%9.2f"}}},
        {"reference lists compiled in", {{"reference_compile_ms", r.compile_ms, "%9.1f ms"}}},
        {"reference picture vs demo",
         {{"reference_pixels_differ", r.reference_picture.fraction, "%9.4f %% pixels differ", Kind::kShare},
          Whole("reference_max_difference", r.reference_picture.max, ", max %ld")}},
        {"timed frame vs demo",
         {{"timed_frame_pixels_differ", r.timed_picture.fraction, "%9.4f %% pixels differ", Kind::kShare},
          Whole("timed_frame_max_difference", r.timed_picture.max, ", max %ld")}}}});

  Section passes{Printf("per pass, glFinish around each (median of %ld frames): ms, share of the frame, "
                        "the teapot's share of the pass",
                        o.pass_frames),
                 "", false, {}};
  // For each pass: its time, its share of the timed frame (printed only), and the teapot's share,
  // from the same pass's median in frames without the teapot.
  const struct {
    const char* label;
    const char* key;
    double ms;
    double PassTimes::*step;
    const char* teapot_key;
  } pass[] = {{"depth (GenTexShadow)", "depth_pass_ms", depth, &PassTimes::depth, "teapot_share_depth"},
              {"textured (BindTexShadow)", "textured_pass_ms", textured, &PassTimes::textured, "teapot_share_textured"},
              {"shadow (DrawTexShadow)", "shadow_pass_ms", shadow, &PassTimes::shadow, "teapot_share_shadow"}};
  for (const auto& p : pass)
    passes.lines.push_back(
        {p.label,
         {{p.key, p.ms, "%9.2f ms"},
          {"", Part(p.ms, timed), "%9.1f %%", Kind::kShare},
          {p.teapot_key, Share(p.ms, MedianOf(r.without_teapot, p.step)), "%9.1f %%", Kind::kShare}}});
  // What the three passes leave of the timed frame, with its share of it.
  passes.lines.push_back({"rest", {{"other_ms", other, "%9.2f ms"}, {"", Part(other, timed), "%9.1f %%", Kind::kShare}}});
  const struct {
    const char* label;
    const char* key;
    double PassTimes::*step;
  } rest[] = {{"  clear (loop)", "clear_loop_ms", &PassTimes::clear_color},
              {"  message pump", "message_pump_ms", &PassTimes::pump},
              {"  clear (frame)", "clear_frame_ms", &PassTimes::clear_frame},
              {"  view set-ups, keys, light", "setups_ms", &PassTimes::setups},
              {"  swap", "swap_ms", &PassTimes::swap}};
  // The steps that make up the rest, each as its own median.
  for (const auto& step : rest)
    passes.lines.push_back({step.label, {{step.key, MedianOf(r.with_teapot, step.step), "%10.3f ms"}}});
  passes.lines.push_back({"sum (timed frame)", {{"timed_frame_ms", timed, "%9.2f ms"}}});
  report.push_back(passes);

  // Written as an array named "teapot", one object for each resolution.
  Section teapot{Printf("teapot alone, each pass's state (median of %ld): depth, textured, shadow, all three",
                        o.reps),
                 "teapot", true, {}};
  for (const auto& [res, t] : r.teapot_by_res)
    teapot.lines.push_back({"", {Whole("res", res, "Res %-3ld"),
                                 Whole("quads", Quads(res), "%8ld quads"),
                                 {"depth_ms", t.depth, "%9.2f"},
                                 {"textured_ms", t.textured, "%9.2f"},
                                 {"shadow_ms", t.shadow, "%9.2f"},
                                 {"ms", t.Sum(), "%9.2f ms"},
                                 {"quads_per_s", QuadsPerSecond(res, t.Sum()), "%12.3g quads/s"}}});
  report.push_back(teapot);

  Section sizes{Printf("depth pass by shadow texture Size (median of %ld)", o.reps), "depth_pass_by_size", true, {}};
  // Adds one row; rows from this run carry its own drawing area and rows from the child carry the
  // child's, so the same size can appear twice with different areas.
  auto size_line = [&](int size, int w, int h, double ms) {
    sizes.lines.push_back(
        {"", {Whole("size", size, "%4ld"), Whole("width", w, "%7ld"), Whole("height", h, "x%-6ld"), {"ms", ms, "%9.2f ms"}}});
  };
  for (const auto& [size, ms] : r.depth_by_size) size_line(size, r.width, r.height, ms);
  const AreaResult& big = r.big;
  // The child's rows appear only when it succeeded, and only for the sizes it printed.
  if (big.ok)
    for (int size : kBigSizes)
      if (big.v.count(SizeKey(size))) size_line(size, big.width, big.height, big.v.at(SizeKey(size)));
  report.push_back(sizes);

  Section areas{"whole frame by drawing area", "frame_by_area", true, {}};
  areas.lines.push_back(
      {"", {Whole("width", r.width, "%5ld"), Whole("height", r.height, "x%-6ld"), {"frame_ms_median", frame, "%9.2f ms"}}});
  // A failed child gives a line with no figures, which the JSON leaves out as an empty row.
  if (big.ok)
    areas.lines.push_back({"",
                           {Whole("width", big.width, "%5ld"),
                            Whole("height", big.height, "x%-6ld"),
                            {"frame_ms_median", Of(big.v, "frame_ms_median"), "%9.2f ms"},
                            {"frame_ms_min", Of(big.v, "frame_ms_min"), "  (%.2f"},
                            {"frame_ms_max", Of(big.v, "frame_ms_max"), " .. %.2f"},
                            {"depth_pass_ms", Of(big.v, "depth_pass_ms"), "; depth %.2f"},
                            {"textured_pass_ms", Of(big.v, "textured_pass_ms"), ", textured %.2f"},
                            {"shadow_pass_ms", Of(big.v, "shadow_pass_ms"), ", shadow %.2f"},
                            {"other_ms", Of(big.v, "other_ms"), ", rest %.2f)"},
                            Whole("peak_rss_kb", Of(big.v, "peak_rss_kb"), ", peak memory %ld kB")}});
  else
    areas.lines.push_back({Printf("%ldx%ld failed", big.width, big.height), {}});
  report.push_back(areas);

  const LabCost& lab = r.lab;
  // Not rows: the lab's figures go under one object named lab_ms.
  Section shadow_lab{Printf("shadow lab, status bar and panel drawn once a frame (median frame of %ld runs x %ld frames)",
                            o.runs, o.frames),
                     "lab_ms", false, {}};
  // The failed line stands alone, since the loop below stops at once.
  if (!lab.ok) shadow_lab.lines.push_back({"failed", {}});
  const double demo = Of(lab.v, "demo");
  for (const LabLine& line : kLabLines) {
    if (!lab.ok) break;
    const double ms = Of(lab.v, line.key);
    Line printed{line.name, {{line.key, ms, "%9.2f ms"}}};
    if (&line != &kLabLines[0]) printed.figures.push_back({"", Part(ms - demo, demo), "  %+6.1f %% of the demo's", Kind::kShare});
    shadow_lab.lines.push_back(printed);
  }
  const struct {
    const char* key;
    const char* label;
  } alone[] = {{"bar_and_panel", "status bar and panel alone"},
               {"depth_inset_alone", "depth inset alone"},
               {"frustum_alone", "frustum and light alone"}};
  // The figures timed alone are listed only when the child printed them.
  for (const auto& a : alone)
    if (lab.ok && lab.v.count(a.key)) shadow_lab.lines.push_back({a.label, {{a.key, lab.v.at(a.key), "%9.3f ms"}}});
  report.push_back(shadow_lab);

  Section own{"our own code per call, and its share of a frame", "own_code_us", false, {}};
  const OwnCode& c = r.own;
  const struct {
    const char* label;
    const char* key;
    double us;
  } calls[] = {{"SetGLMsg (empty queue)", "SetGLMsg", c.pump},
               {"OpenGL_I2D", "OpenGL_I2D", c.i2d},
               {"OpenGL_Init", "OpenGL_Init", c.init},
               {"OpenGL_Keyboard", "OpenGL_Keyboard", c.keys},
               {"camera + SetGLMouseMove", "camera", c.camera},
               {"PutGLPointLight", "PutGLPointLight", c.light},
               {"GenTexShadow, no scene", "GenTexShadow_no_scene", c.depth_no_scene},
               {"BindTexShadow, no scene", "BindTexShadow_no_scene", c.textured_no_scene},
               {"DrawTexShadow, no scene", "DrawTexShadow_no_scene", c.shadow_no_scene},
               {"  depth clear (GL)", "depth_clear", c.depth_clear},
               {"  depth copy 512 (GL)", "depth_copy_512", c.depth_copy},
               {"  same, glCopyTexSubImage2D", "depth_copy_sub_512", c.depth_copy_sub}};
  for (const auto& call : calls)
    own.lines.push_back({call.label, {{call.key, call.us, "%10.2f us"}, {"", Part(call.us / 1000, frame), "%9.3f %%", Kind::kShare}}});
  report.push_back(own);

  // The JSON keys here stay the same whatever o.rss_a and o.rss_b are; only the labels follow
  // them.
  report.push_back({"peak memory", "", false,
                    {{"before start-up", {Whole("peak_rss_kb_before", r.rss_before, "%9ld kB")}},
                     {"after start-up", {Whole("peak_rss_kb_startup", r.rss_started, "%9ld kB")}},
                     {"with the reference lists", {Whole("peak_rss_kb_lists", r.rss_lists, "%9ld kB")}},
                     {Printf("after %ld frames", o.rss_a),
                      {Whole("peak_rss_kb_100", r.rss_a.peak_kb, "%9ld kB"),
                       Whole("rss_kb_100", r.rss_a.now_kb, ", resident now %ld kB")}},
                     {Printf("after %ld frames", o.rss_b),
                      {Whole("peak_rss_kb_1000", r.rss_b.peak_kb, "%9ld kB"),
                       Whole("rss_kb_1000", r.rss_b.now_kb, ", resident now %ld kB")}}}});
  return report;
}

void Print(const Figure& f) {
  switch (f.kind) {
    // Converted to long to match the %ld of whole-number formats.
    case Kind::kWhole: std::printf(f.format, long(f.value)); break;
    // Shares are kept as fractions and printed as percentages: 0.25 prints as 25.0.
    case Kind::kShare: std::printf(f.format, 100 * f.value); break;
    case Kind::kText: std::printf(f.format, f.text.c_str()); break;
    case Kind::kFlag:
      // The format is printed as it stands, and nothing at all when the flag is clear.
      if (f.value != 0) std::fputs(f.format, stdout);
      break;
    case Kind::kReal: std::printf(f.format, f.value); break;
  }
}

nlohmann::ordered_json Json(const Figure& f) {
  switch (f.kind) {
    // A share falls to the default and is written as a fraction, not as a percentage.
    case Kind::kWhole: return long(f.value);
    case Kind::kText: return f.text;
    case Kind::kFlag: return f.value != 0;
    default: return f.value;
  }
}

}  // namespace

void PrintTable(const Results& r) {
  for (const Section& section : Figures(r)) {
    // A section without a heading gets no blank line and no indent.
    if (!section.heading.empty()) std::printf("\n%s\n", section.heading.c_str());
    // Lines under a heading are indented, their labels in one column.
    const char* indent = section.heading.empty() ? "" : "  ";
    size_t width = 0;
    // The widest label sets the label column for the whole section.
    for (const Line& line : section.lines) width = std::max(width, line.label.size());
    for (const Line& line : section.lines) {
      std::printf("%s%-*s", indent, int(width), line.label.c_str());
      // The space after the label column is added only under a heading, and only when some label
      // is not empty.
      if (*indent && width > 0 && !line.figures.empty()) std::printf(" ");
      for (const Figure& f : line.figures) Print(f);
      std::printf("\n");
    }
  }
}

bool WriteJson(const Results& r, const std::string& path) {
  nlohmann::ordered_json j;
  for (const Section& section : Figures(r)) {
    for (const Line& line : section.lines) {
      nlohmann::ordered_json row;
      for (const Figure& f : line.figures) {
        // Figures without a key are for the table alone.
        if (f.key.empty()) continue;
        // Rows collect into one object a line; other figures go straight to the top level or to
        // the object named by the section.
        if (section.rows) row[f.key] = Json(f);
        else (section.json.empty() ? j : j[section.json])[f.key] = Json(f);
      }
      // A line without keyed figures, such as a failed child's, adds no row.
      if (!row.empty()) j[section.json].push_back(row);
    }
  }
  std::ofstream file(path);
  file << j.dump(2) << '\n';
  // False when the file could not be opened or written.
  return bool(file);
}

}  // namespace bench
