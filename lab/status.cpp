// The status bar's parts and texts, and the frame-rate meter behind the
// first of them. Each part has a full text and a brief one; where the full
// ones do not fit the bar, the parts that matter least give way first.
#include "status.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "error_view.h"
#include "help.h"
#include "panel.h"
#include "probe.h"
#include "settings.h"
#include "text.h"
#include "umbrafield.h"

namespace lab {

namespace {

using Clock = std::chrono::steady_clock;

// The frame rate is averaged over at least this long.
constexpr double kMeterSeconds = 1.0;

struct Meter {
  Clock::time_point start;
  int frames = 0;
  double fps = 0, ms = 0;  // 0 until a whole period is measured
};
Meter g_meter;
int g_texture_side = 0;  // the shadow texture's side as GL holds it
std::string g_printed;   // the last line printed
std::vector<int> g_edges;  // the parts the bar was last given
bool g_print = false;

void CountFrame() {
  const Clock::time_point now = Clock::now();
  if (g_meter.frames++ == 0) g_meter.start = now;
  const double seconds = std::chrono::duration<double>(now - g_meter.start).count();
  // The first frame starts the period; the frames after it fill it.
  if (seconds >= kMeterSeconds) {
    g_meter.fps = (g_meter.frames - 1) / seconds;
    g_meter.ms = 1000 * seconds / (g_meter.frames - 1);
    g_meter.frames = 1;
    g_meter.start = now;
  }
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

const char* StrengthName(int strength) {
  switch (strength) {
    case lumicore::SHADOW_TEXTURE_SOFTH: return "soft";
    case lumicore::SHADOW_TEXTURE_MEDIUM: return "medium";
    case lumicore::SHADOW_TEXTURE_DARK: return "dark";
    default: return "none";
  }
}

std::string ViewsText() {
  std::string views;
  for (const ControlInfo& c : kControls)
    if (c.view && IsOn(c.control)) views += (views.empty() ? "" : " ") + std::string(c.view);
  return "views: " + (views.empty() ? std::string("none") : views);
}

// A part's two texts, and whether it gives way altogether where even the
// brief texts do not fit (the settings never do).
struct Part {
  std::string full, brief;
  bool optional = false;
};

std::string LightText(const Settings& s, bool brief) {
  if (!s.paused) return brief ? "running" : "light running";
  const float* p = lumicore::LightPosition;
  char text[96];
  std::snprintf(text, sizeof text, brief ? "paused %.0f, %.0f, %.0f" : "light paused at %.1f, %.1f, %.1f",
                double(p[0]), double(p[1]), double(p[2]));
  return text;
}

// The Size asked and, where the texture is not that, the side it is; where
// the depth pass has no buffer of its own, the largest Size it can draw.
std::string SizeText(const Settings& s, const char* head, const char* most) {
  std::string size = head + std::to_string(s.size);
  if (g_texture_side > 0 && g_texture_side != s.size) size += " (" + std::to_string(g_texture_side) + ")";
  if (LargestSize() < kSizes[sizeof kSizes / sizeof kSizes[0] - 1])
    size += std::string(most) + std::to_string(LargestSize());
  return size;
}

// The parts, most needed first: each gives way (to its brief text) only
// after every part after it has.
std::vector<Part> SettingParts() {
  const Settings& s = Current();
  return {
      {g_meter.fps > 0 ? Format("%.1f fps", g_meter.fps) + Format(", %.1f ms", g_meter.ms) : "measuring",
       g_meter.fps > 0 ? Format("%.0f fps", g_meter.fps) : "..."},
      {std::string("shadows ") + StrengthName(umbrafield::SelectTypeShadow), StrengthName(umbrafield::SelectTypeShadow)},
      {Format("offset %g", s.offset) + Format(", units %g", s.units),
       Format("off %g", s.offset) + Format("+%g", s.units)},
      {SizeText(s, "Size ", ", the drawing area holds at most "), SizeText(s, "S ", " max ")},
      {Format("zoom %g", s.zoom), Format("z %g", s.zoom)},
      {s.nearest ? "filter nearest" : "filter linear", s.nearest ? "nearest" : "linear"},
      {s.clamp_to_edge ? "edge clamp-to-edge" : "edge clamp", s.clamp_to_edge ? "to edge" : "clamp"},
      {s.back_faces ? "back faces" : "front faces", s.back_faces ? "back" : "front"},
      {LightText(s, false), LightText(s, true)},
      {s.error_view ? ErrorStatusText(false) : "", s.error_view ? ErrorStatusText(true) : "", true},
      {ViewsText(), "", true},
  };
}

int PartWidth(const std::string& text) { return StatusTextWidth(text) + PLATFORM_STATUS_PART_PADDING; }

// The texts that fit the bar's width: full where they can be, brief from
// the last part back where they cannot, and without the optional parts
// where even that is too wide.
std::vector<std::string> Fitted(const std::vector<Part>& parts, int width) {
  std::vector<std::string> texts;
  for (const Part& p : parts) texts.push_back(p.full);
  auto total = [&] {
    int sum = 0;
    for (const std::string& t : texts)
      if (!t.empty()) sum += PartWidth(t);
    return sum;
  };
  for (size_t i = parts.size(); i-- > 0 && total() > width;) texts[i] = parts[i].brief;
  for (size_t i = parts.size(); i-- > 0 && total() > width;)
    if (parts[i].optional) texts[i].clear();
  std::vector<std::string> shown;
  for (const std::string& t : texts)
    if (!t.empty()) shown.push_back(t);
  return shown;
}

// The one text that takes the bar's place: the hovered button's meaning,
// else the probe's figures.
std::string Message(int width) {
  const int hovered = HoveredControl();
  if (hovered >= 0) {
    const ControlInfo& c = kControls[hovered];
    return std::string(1, c.key) + ": " + HelpOf(c.control);
  }
  if (const ProbeFigures* f = CurrentProbe()) {
    const std::string full = ProbeText(*f, false);
    return PartWidth(full) <= width ? full : ProbeText(*f, true);
  }
  return "";
}

}  // namespace

void SetUpStatusBar() { lumicore::ShowStatusBar = true; }

std::vector<std::string> StatusTexts() {
  const int width = lumicore::Width;
  const std::string message = Message(width);
  if (!message.empty()) return {message};
  return Fitted(SettingParts(), width);
}

std::string StatusLine() {
  const std::string message = Message(lumicore::Width);
  if (!message.empty()) return "status: " + message;
  std::string line = "status:";
  for (const Part& p : SettingParts())
    if (!p.full.empty()) line += (line.size() > 7 ? " | " : " ") + p.full;
  return line;
}

std::vector<int> StatusEdges() { return EdgesOf(StatusTexts()); }

std::vector<int> EdgesOf(const std::vector<std::string>& texts) {
  std::vector<int> edges;
  int right = 0;
  for (size_t i = 0; i + 1 < texts.size(); ++i) edges.push_back(right += PartWidth(texts[i]));
  edges.push_back(-1);
  return edges;
}

void UpdateStatus() {
  if (!lumicore::HStatus) return;
  CountFrame();
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glBindTexture(GL_TEXTURE_2D, umbrafield::M_ShadowMap);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &g_texture_side);
  glBindTexture(GL_TEXTURE_2D, GLuint(bound));
  const std::vector<std::string> texts = StatusTexts();
  // New parts repaint the whole bar: sent only when they change.
  std::vector<int> edges = EdgesOf(texts);
  if (edges != g_edges) {
    SendMessageA(lumicore::HStatus, SB_SETPARTS, WPARAM(edges.size()), reinterpret_cast<LPARAM>(edges.data()));
    g_edges = edges;
  }
  // The bar repaints a part only when its text differs from what it shows.
  for (size_t part = 0; part < texts.size(); ++part)
    SendMessageA(lumicore::HStatus, SB_SETTEXTA, WPARAM(part), reinterpret_cast<LPARAM>(texts[part].c_str()));
  UpdateWindow(lumicore::HStatus);
  const std::string line = StatusLine();
  if (g_print && line != g_printed) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    g_printed = line;
  }
}

void PrintStatusChanges(bool on) { g_print = on; }

}  // namespace lab
