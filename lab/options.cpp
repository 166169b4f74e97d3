// umbrafield-lab's options, read with the programs' common parser; its
// usage lists the keys from the control table.
#include "options.h"

#include <cstdio>
#include <cstring>

#include "cli.h"
#include "help.h"
#include "study_file.h"

namespace lab {

namespace {

// The usage text's opening; Usage() puts the option lines built from the control and value tables
// after it, then kUsageTail, the study's lines and columns, the key list and kUsageEnd.
const char kUsageHead[] =
    "usage: umbrafield-lab [--offset F] [--units U] [--size S] [--zoom Q]\n"
    "                      [--filter linear|nearest] [--edge clamp|clamp-to-edge]\n"
    "                      [--faces front|back] [--shadow 0|1|2] [--view NAME]...\n"
    "                      [--xrot DEGREES] [--yrot DEGREES] [--depth UNITS] [--area WxH]\n"
    "                      [--out FILE.png [--frame N] [--probe X,Y] | --probe X,Y |\n"
    "                       --study FILE [--frame N] | --print-status]\n"
    "The shadow lab: the demo's world, light and camera with the settings of its\n"
    "shadows at hand. Each setting and view has a key and a button on the panel;\n"
    "a button under the pointer says what it does in the status bar, which reads\n"
    "out the frame rate and every setting. The options set the start:\n";

// Follows the generated lines for --offset through --area in the usage text.
const char kUsageTail[] =
    "  --shadow 0|1|2    the shadows' strength: soft, medium, dark (0)\n"
    "  --xrot, --yrot    the view's turn, -360 to 360 degrees (0)\n"
    "  --depth UNITS     the view moved nearer (negative) or farther, -100 to 100\n"
    "  --out FILE.png    write the picture of frame N without a display and end\n"
    "  --frame N         with --out or --probe: the frame, 1 to 100000 (60, where\n"
    "                    the light has moved round and the shadows fall); with\n"
    "                    --study: the one frame measured\n"
    "  --probe X,Y       the point probe at pixel X,Y of the drawing area (from its\n"
    "                    top left) without a display: its figures on stdout\n"
    "  --print-status    print each change of the status texts and the buttons'\n"
    "                    places on stdout, for scripts\n"
    "  --help, --version\n";

// Closes the usage text after the key list.
const char kUsageEnd[] =
    "Shift with the arrow keys turns the light along its circle (left, right) and\n"
    "raises or lowers it (up, down), pausing it. The middle mouse button probes\n"
    "the point under the pointer: the status bar gives its depth as the light sees\n"
    "it, the depth the shadow texture holds there, their difference and the\n"
    "polygon offset's part of it, lit or hidden, and one shadow texel's size on\n"
    "that surface; the point is marked, and its texel in the depth view. A middle\n"
    "click on the sky ends the probe. Dragging with the left mouse button turns\n"
    "the view and with the right one moves it; Escape ends the lab. The textures\n"
    "and the buttons' images are read from the working directory or, where it\n"
    "holds none, from the folder built or installed beside the program.\n";

// Pads "  NAME" to 20 columns so every description starts in the same column: "  --size S" is 10
// characters and gets 10 spaces. An empty name gives a 20-space line that continues the
// description above it, and resize cuts a name longer than 18 characters.
std::string Option(const char* name, const std::string& what) {
  std::string line = std::string("  ") + name;
  line.resize(20, ' ');
  return line + what + "\n";
}

// The largest side of the drawing area the lab takes, pixels.
constexpr long kLargestSide = 8192;

// With the smallest area 640x480 this reads "from 640x480 to 8192x8192".
std::string AreaRange() {
  const std::string largest = std::to_string(kLargestSide);
  return "from " + std::to_string(kSmallestWidth) + "x" + std::to_string(kSmallestHeight) + " to " + largest + "x" +
         largest;
}

// Counts the views first so the separator before the last name can be " or ". For views a, b, c,
// left is 2 after a (", "), 1 after b (" or ") and 0 after c (nothing), giving "a, b or c"; a
// single view gives its name alone.
std::string ViewNames() {
  std::string names;
  int left = 0;
  for (const ControlInfo& c : kControls) left += c.view != nullptr;
  for (const ControlInfo& c : kControls) {
    if (!c.view) continue;
    names += c.view;
    --left;
    names += left > 1 ? ", " : left == 1 ? " or " : "";
  }
  return names;
}

// Built at each call from the tables, so the help text lists exactly the values, views, study
// columns and keys the code accepts.
std::string Usage() {
  std::string usage = kUsageHead;
  usage += Option("--offset F", "the polygon offset factor: " + ValuesOf(Control::kOffset));
  usage += Option("--units U", "its units, the constant part: " + ValuesOf(Control::kUnits));
  usage += Option("--size S", "the shadow texture's Size: " + ValuesOf(Control::kSize));
  usage += Option("--zoom Q", "the light's zoom, Quality: " + ValuesOf(Control::kZoom));
  usage += Option("--filter F", "the comparison's filter: linear (the demo's) or nearest");
  usage += Option("--edge E", "the texture's edge: clamp (the demo's), which reads the texture's border");
  usage += Option("", "outside the light's field, or clamp-to-edge");
  usage += Option("--faces F", "the faces the depth pass draws: front (the demo's), those turned to the");
  usage += Option("", "light, or back, those turned from it");
  usage += Option("--view NAME", "a view to show (repeatable): " + ViewNames());
  usage += Option("--area WxH", "the drawing area, " + AreaRange() + " (" + std::to_string(umbrafield::kWindowWidth) +
                                    "x" + std::to_string(umbrafield::kWindowHeight) + ")");
  usage += kUsageTail;
  std::string frames;
  // Joins the study frames with ", " and puts " and " before the last one: three frames A, B, C
  // read "A, B and C", and a single frame stands alone.
  for (size_t i = 0; i < sizeof kStudyFrames / sizeof kStudyFrames[0]; ++i)
    frames += (i == 0 ? "" : i + 1 == sizeof kStudyFrames / sizeof kStudyFrames[0] ? " and " : ", ") +
              std::to_string(kStudyFrames[i]);
  usage += Option("--study FILE", "measure the error view's classes without a display over every");
  usage += Option("", "offset factor, Size, zoom and filter (each of them given as an");
  usage += Option("", "option stays at its value) at frames " + frames + ", the light a");
  usage += Option("", "quarter turn apart, and write them as CSV (FILE.csv) or JSON");
  usage += Option("", "(FILE.json), a row each");
  usage += "The study's columns (percentages are of the covered pixels unless said):\n";
  for (int i = 0; i < kStudyColumnCount; ++i) {
    const std::string name = kStudyColumns[i].name;
    // Pads each column name to 26 characters; a name of 26 or more gets one space.
    usage += "  " + name + std::string(name.size() < 26 ? 26 - name.size() : 1, ' ') + kStudyColumns[i].meaning + "\n";
  }
  usage += "Keys (and the panel's buttons, top to bottom):\n";
  for (const ControlInfo& c : kControls) usage += std::string("  ") + c.key + "  " + HelpOf(c.control) + "\n";
  return usage + kUsageEnd;
}

// Writes each allowed value with NumberText, the same text OneOf compares against, so the rule
// shown in a refusal lists exactly the spellings that are accepted.
template <class T, int N>
std::string ListRule(const T (&values)[N]) {
  std::string rule = "one of";
  for (int i = 0; i < N; ++i) rule += (i ? ", " : " ") + umbrafield::cli::NumberText(double(values[i]));
  return rule;
}

// Accepts a number only where it is one of values, written as the rule
// writes it.
template <class T, int N>
std::function<bool(const char*)> OneOf(const T (&values)[N], T* out) {
  // The match is on the exact text, so a number equal in value but written otherwise than
  // NumberText writes it is refused; out is set only on a match.
  return [&values, out](const char* text) {
    for (const T& allowed : values)
      if (umbrafield::cli::NumberText(double(allowed)) == text) {
        *out = allowed;
        return true;
      }
    return false;
  };
}

// Notes that the option was given, as well as what accept does with it.
std::function<bool(const char*)> Noting(std::function<bool(const char*)> accept, bool* given) {
  // given takes the result of each call, so it is true exactly when the value given was accepted.
  return [accept, given](const char* text) { return *given = accept(text); };
}

// A view by its name turns on as its key does; textured and comparison are
// one pass alone, the last named wins, as are the light's two cameras.
bool View(const char* name, Settings* s) {
  // The first table entry with this view name is used; ShowView decides which other views it turns
  // off.
  for (const ControlInfo& c : kControls) {
    if (!c.view || std::strcmp(name, c.view) != 0) continue;
    ShowView(c.control, s);
    return true;
  }
  return false;
}

// X,Y: two whole numbers within the drawing area, counted from its top left.
bool ParseProbe(const char* text, Options* o) {
  // Only the first comma splits the text. Each half is bounded only by the largest side here,
  // because --area may come later on the command line; ParseOptions checks the pixel against the
  // final area once all options are read.
  const char* comma = text ? std::strchr(text, ',') : nullptr;
  if (!comma) return false;
  long x = 0, y = 0;
  if (!umbrafield::cli::ParseWhole(std::string(text, comma).c_str(), 0, kLargestSide - 1, &x) ||
      !umbrafield::cli::ParseWhole(comma + 1, 0, kLargestSide - 1, &y))
    return false;
  // The probe is set only after both numbers parsed, so a refused value leaves o unchanged.
  o->probe = true;
  o->probe_x = int(x);
  o->probe_y = int(y);
  return true;
}

}  // namespace

// The handlers write into o as each option is read. The checks that join several options come
// after Parse, because the options may stand in any order.
std::optional<int> ParseOptions(int argc, char** argv, Options* o) {
  namespace cli = umbrafield::cli;
  const double far = umbrafield::kFarPlane;
  // Whole takes a long, so the strength goes through this local and is copied back once parsing
  // succeeded.
  long strength = o->strength;
  Settings& s = o->settings;
  cli::Options parser("umbrafield-lab", Usage());
  // Only --offset, --size, --zoom and --filter are wrapped in Noting: they are the study grid's
  // axes, which the study holds fixed when given. --units, --edge and --faces are not noted.
  parser.Value("--offset", ListRule(kOffsets), Noting(OneOf(kOffsets, &s.offset), &o->given.offset))
      .Value("--units", ListRule(kUnitsList), OneOf(kUnitsList, &s.units))
      .Value("--size", ListRule(kSizes), Noting(OneOf(kSizes, &s.size), &o->given.size))
      .Value("--zoom", ListRule(kZooms), Noting(OneOf(kZooms, &s.zoom), &o->given.zoom))
      .Value("--filter", "linear or nearest", Noting(
                                                  [&s](const char* v) {
                                                    // nearest is assigned before the check, so a refused
                                                    // word such as "cubic" leaves it false and returns
                                                    // false.
                                                    s.nearest = std::strcmp(v, "nearest") == 0;
                                                    return s.nearest || std::strcmp(v, "linear") == 0;
                                                  },
                                                  &o->given.filter))
      .Value("--edge", "clamp or clamp-to-edge",
             [&s](const char* v) {
               // As with --filter, the flag is assigned first, and only "clamp-to-edge" or "clamp"
               // is accepted.
               s.clamp_to_edge = std::strcmp(v, "clamp-to-edge") == 0;
               return s.clamp_to_edge || std::strcmp(v, "clamp") == 0;
             })
      .Value("--faces", "front or back",
             [&s](const char* v) {
               s.back_faces = std::strcmp(v, "back") == 0;
               return s.back_faces || std::strcmp(v, "front") == 0;
             })
      .Whole("--shadow", 0, 2, &strength)
      .Value("--view", ViewNames(), [&s](const char* v) { return View(v, &s); })
      .Number("--xrot", -360, 360, &o->xrot)
      .Number("--yrot", -360, 360, &o->yrot)
      .Number("--depth", -far, far, &o->depth)
      .Value("--area", "WIDTHxHEIGHT, " + AreaRange(),
             [o](const char* v) {
               // ParseArea bounds each side to 1..8192, and the smallest size is checked apart
               // from it: 320x240 parses but is refused.
               return cli::ParseArea(v, 1, kLargestSide, &o->width, &o->height) && o->width >= kSmallestWidth &&
                      o->height >= kSmallestHeight;
             })
      .Text("--out", &o->out)
      .Value("--frame", cli::WholeRule(1, 100000),
             [o](const char* v) { return o->frame_given = cli::ParseWhole(v, 1, 100000, &o->frame); })
      .Value("--probe", "X,Y: two whole numbers, a pixel of the drawing area",
             [o](const char* v) { return ParseProbe(v, o); })
      .Flag("--print-status", &o->print_status)
      .Value("--study", "a file name ending in .csv or .json", [o](const char* v) {
        // The name is kept even when its ending is refused; the parse then fails.
        o->study = v;
        return StudyFormat(o->study) != StudyFile::kNone;
      });
  // Set after --help, --version or a refused option; returned as the exit status.
  if (auto status = parser.Parse(argc, argv)) return status;
  o->strength = int(strength);
  // Each conflict below prints its line on stderr and gives exit status 2, as the header promises.
  if (!o->study.empty() && (!o->out.empty() || o->probe)) {
    std::fprintf(stderr, "umbrafield-lab: --study measures frames of its own: give it without --out or --probe\n");
    return 2;
  }
  // Any of --out, --probe or --study runs without a window.
  const bool headless = !o->out.empty() || o->probe || !o->study.empty();
  if (!headless && o->frame_given) {
    std::fprintf(stderr,
                 "umbrafield-lab: --frame goes with --out FILE.png, --probe X,Y or --study FILE, the frames they "
                 "draw\n");
    return 2;
  }
  // The status texts exist only in the window, so printing them is refused headless.
  if (headless && o->print_status) {
    std::fprintf(stderr, "umbrafield-lab: --print-status goes with the window, not with --out, --probe or --study\n");
    return 2;
  }
  // Checked against the final area: --area 640x480 --probe 700,100 is refused because 700 >= 640.
  if (o->probe && (o->probe_x >= o->width || o->probe_y >= o->height)) {
    std::fprintf(stderr, "umbrafield-lab: --probe %d,%d lies outside the %dx%d drawing area\n", o->probe_x,
                 o->probe_y, o->width, o->height);
    return 2;
  }
  // Nothing returned: main goes on with o as filled.
  return std::nullopt;
}

}  // namespace lab
