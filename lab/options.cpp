// umbrafield-lab's options, read with the programs' common parser; its
// usage lists the keys from the control table.
#include "options.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "cli.h"
#include "study.h"

namespace lab {

namespace {

const char kUsageHead[] =
    "usage: umbrafield-lab [--offset F] [--units U] [--size S] [--zoom Q]\n"
    "                      [--filter linear|nearest] [--edge clamp|clamp-to-edge]\n"
    "                      [--faces front|back] [--shadow 0|1|2]\n"
    "                      [--view depth|frustum|textured|comparison|error]...\n"
    "                      [--xrot DEGREES] [--yrot DEGREES] [--depth UNITS] [--area WxH]\n"
    "                      [--out FILE.png [--frame N] | --study FILE [--frame N] |\n"
    "                       --print-status]\n"
    "The shadow lab: the demo's world, light and camera with the settings of its\n"
    "shadows at hand. Each setting and view has a key and a button on the panel;\n"
    "the status bar reads them out with the frame rate. The options set the start:\n"
    "  --offset F        the depth pass's polygon offset factor: 0, 1, 2, 4, 8, 16 (4)\n"
    "  --units U         its units, the constant part: 0, 10, 100, 1000, 10000,\n"
    "                    100000 (0)\n"
    "  --size S          the shadow texture's Size: 128, 256, 512, 1024 (512), at\n"
    "                    most what the drawing area holds\n"
    "  --zoom Q          the light's zoom, Quality: 1, 1.5, 2.56, 4 (2.56)\n"
    "  --filter F        the comparison's filter: linear or nearest (linear)\n"
    "  --edge E          the texture's edge: clamp, which reads the texture's border\n"
    "                    outside the light's field, or clamp-to-edge (clamp)\n"
    "  --faces F         the faces the depth pass draws: front, those turned to the\n"
    "                    light, or back, those turned from it (front)\n"
    "  --shadow 0|1|2    the shadows' strength: soft, medium, dark (0)\n"
    "  --view V          a view to show (repeatable): depth (the depth texture in\n"
    "                    an inset), frustum (the light's frustum and the light),\n"
    "                    textured or comparison (one pass alone; the last wins),\n"
    "                    error (where the shadow map is wrong, against rays traced\n"
    "                    to the light)\n"
    "  --xrot, --yrot    the view's turn, -360 to 360 degrees (0)\n"
    "  --depth UNITS     the view moved nearer (negative) or farther, -100 to 100\n"
    "  --area WxH        the drawing area, 64 to 8192 pixels each way (800x600)\n"
    "  --out FILE.png    write the picture of frame N without a display and end\n"
    "  --frame N         with --out: the frame written, 1 to 100000 (60, where\n"
    "                    the light has moved round and the shadows fall); with\n"
    "                    --study: the one frame measured\n"
    "  --study FILE      measure the error view's classes without a display over\n"
    "                    every offset factor, Size, zoom and filter (each of them\n"
    "                    given as an option stays at its value) at frames 60, 123,\n"
    "                    186 and 249, the light a quarter turn apart, and write\n"
    "                    them as CSV (FILE.csv) or JSON (FILE.json), a row each\n"
    "  --print-status    print each change of the status texts and the buttons'\n"
    "                    places on stdout, for scripts\n"
    "  --help, --version\n";

const char kUsageTail[] =
    "Dragging with the left mouse button turns the view and with the right one\n"
    "moves it; Escape ends the lab. The textures and the buttons' images are read\n"
    "from the working directory or, where it holds none, from the folder built or\n"
    "installed beside the program.\n";

std::string Usage() {
  std::string usage = kUsageHead;
  usage += "The study's columns (percentages are of the covered pixels unless said):\n";
  for (int i = 0; i < kStudyColumnCount; ++i) {
    const std::string name = kStudyColumns[i].name;
    usage += "  " + name + std::string(name.size() < 26 ? 26 - name.size() : 1, ' ') + kStudyColumns[i].meaning + "\n";
  }
  usage += "Keys (and the panel's buttons, top to bottom):\n";
  for (const ControlInfo& c : kControls) usage += std::string("  ") + c.key + "  " + c.help + "\n";
  return usage + kUsageTail;
}

template <class T, int N>
std::string ListRule(const T (&values)[N]) {
  std::string rule = "one of";
  for (int i = 0; i < N; ++i) {
    char v[32];
    std::snprintf(v, sizeof v, "%s %g", i ? "," : "", double(values[i]));
    rule += v;
  }
  return rule;
}

// Accepts a number only where it is one of values.
template <class T, int N>
std::function<bool(const char*)> OneOf(const T (&values)[N], T* out) {
  return [&values, out](const char* text) {
    double v = 0;
    if (!umbrafield::cli::ParseNumber(text, -1e9, 1e9, &v)) return false;
    for (const T& allowed : values)
      if (std::fabs(double(allowed) - v) < 1e-6) {
        *out = allowed;
        return true;
      }
    return false;
  };
}

// Notes that the option was given, as well as what accept does with it.
std::function<bool(const char*)> Noting(std::function<bool(const char*)> accept, bool* given) {
  return [accept, given](const char* text) { return *given = accept(text); };
}

bool View(const char* name, Settings* s) {
  if (std::strcmp(name, "depth") == 0) s->depth_view = true;
  else if (std::strcmp(name, "frustum") == 0) s->frustum_view = true;
  else if (std::strcmp(name, "textured") == 0) s->pass = PassAlone::kTextured;
  else if (std::strcmp(name, "comparison") == 0) s->pass = PassAlone::kComparison;
  else if (std::strcmp(name, "error") == 0) s->error_view = true;
  else return false;
  return true;
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options* o) {
  namespace cli = umbrafield::cli;
  constexpr long kSmallest = 64, kLargest = 8192;
  const double far = umbrafield::kFarPlane;
  long strength = o->strength;
  Settings& s = o->settings;
  cli::Options parser("umbrafield-lab", Usage());
  parser.Value("--offset", ListRule(kOffsets), Noting(OneOf(kOffsets, &s.offset), &o->given.offset))
      .Value("--units", ListRule(kUnitsList), OneOf(kUnitsList, &s.units))
      .Value("--size", ListRule(kSizes), Noting(OneOf(kSizes, &s.size), &o->given.size))
      .Value("--zoom", ListRule(kZooms), Noting(OneOf(kZooms, &s.zoom), &o->given.zoom))
      .Value("--filter", "linear or nearest", Noting(
                                                  [&s](const char* v) {
                                                    s.nearest = std::strcmp(v, "nearest") == 0;
                                                    return s.nearest || std::strcmp(v, "linear") == 0;
                                                  },
                                                  &o->given.filter))
      .Value("--edge", "clamp or clamp-to-edge",
             [&s](const char* v) {
               s.clamp_to_edge = std::strcmp(v, "clamp-to-edge") == 0;
               return s.clamp_to_edge || std::strcmp(v, "clamp") == 0;
             })
      .Value("--faces", "front or back",
             [&s](const char* v) {
               s.back_faces = std::strcmp(v, "back") == 0;
               return s.back_faces || std::strcmp(v, "front") == 0;
             })
      .Whole("--shadow", 0, 2, &strength)
      .Value("--view", "depth, frustum, textured, comparison or error", [&s](const char* v) { return View(v, &s); })
      .Number("--xrot", -360, 360, &o->xrot)
      .Number("--yrot", -360, 360, &o->yrot)
      .Number("--depth", -far, far, &o->depth)
      .Value("--area", cli::AreaRule(kSmallest, kLargest),
             [o](const char* v) { return cli::ParseArea(v, kSmallest, kLargest, &o->width, &o->height); })
      .Text("--out", &o->out)
      .Value("--frame", cli::WholeRule(1, 100000),
             [o](const char* v) { return o->frame_given = cli::ParseWhole(v, 1, 100000, &o->frame); })
      .Flag("--print-status", &o->print_status)
      .Value("--study", "a file name ending in .csv or .json", [o](const char* v) {
        o->study = v;
        return StudyFormat(o->study) != StudyFile::kNone;
      });
  if (auto status = parser.Parse(argc, argv)) return status;
  o->strength = int(strength);
  if (!o->out.empty() && !o->study.empty()) {
    std::fprintf(stderr, "umbrafield-lab: --out and --study each write a file of their own: give one\n");
    return 2;
  }
  if (o->out.empty() && o->study.empty() && o->frame_given) {
    std::fprintf(stderr, "umbrafield-lab: --frame goes with --out FILE.png, the picture it numbers, or --study\n");
    return 2;
  }
  if ((!o->out.empty() || !o->study.empty()) && o->print_status) {
    std::fprintf(stderr, "umbrafield-lab: --print-status goes with the window, not with --out or --study\n");
    return 2;
  }
  return std::nullopt;
}

}  // namespace lab
