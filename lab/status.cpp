// The status bar's parts and texts, and the frame-rate meter behind the
// first of them.
#include "status.h"

#include <chrono>
#include <cstdio>

#include "error_view.h"
#include "settings.h"
#include "umbrafield.h"

namespace lab {

namespace {

using Clock = std::chrono::steady_clock;

// The parts' right edges in pixels; the last runs to the window's edge.
constexpr int kEdges[] = {108, 214, 274, 370, 438, 520, 600, 700, 800, -1};
constexpr int kParts = int(sizeof kEdges / sizeof kEdges[0]);
// The frame rate is averaged over at least this long.
constexpr double kMeterSeconds = 1.0;

struct Meter {
  Clock::time_point start;
  int frames = 0;
  double fps = 0, ms = 0;  // 0 until a whole period is measured
};
Meter g_meter;
int g_texture_side = 0;  // the shadow texture's side as GL holds it
std::string g_printed;  // the last line printed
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

std::string ViewsText(const Settings& s) {
  std::string views;
  auto add = [&](const char* name) { views += (views.empty() ? "" : " ") + std::string(name); };
  if (s.depth_view) add("depth");
  if (s.frustum_view) add("frustum");
  if (s.pass == PassAlone::kTextured) add("textured");
  if (s.pass == PassAlone::kComparison) add("comparison");
  if (s.error_view) add("error");
  return "views: " + (views.empty() ? std::string("none") : views);
}

}  // namespace

void SetUpStatusBar() {
  lumicore::ShowStatusBar = true;
  lumicore::MaxStatusItem = kParts;
  for (int i = 0; i < kParts; ++i) lumicore::StatusItem[i + 1] = kEdges[i];
}

std::vector<std::string> StatusTexts() {
  const Settings& s = Current();
  std::string size = "Size " + std::to_string(s.size);
  if (g_texture_side > 0 && g_texture_side != s.size) size += " (" + std::to_string(g_texture_side) + ")";
  return {
      g_meter.fps > 0 ? Format("%.1f fps", g_meter.fps) + Format(", %.1f ms", g_meter.ms) : "measuring",
      std::string("shadows ") + StrengthName(umbrafield::SelectTypeShadow),
      Format("offset %g", s.offset),
      size,
      Format("zoom %g", s.zoom),
      s.nearest ? "filter nearest" : "filter linear",
      s.paused ? "light paused" : "light running",
      ViewsText(s),
      Format("units %g, ", s.units) + (s.clamp_to_edge ? "clamp to edge, " : "clamp, ") +
          (s.back_faces ? "back faces" : "front faces"),
      ErrorStatusText(s.error_view),
  };
}

void UpdateStatus() {
  if (!lumicore::HStatus) return;
  CountFrame();
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &g_texture_side);
  const std::vector<std::string> texts = StatusTexts();
  // The bar repaints a part only when its text differs from what it shows.
  std::string line = "status:";
  for (size_t part = 0; part < texts.size(); ++part) {
    SendMessageA(lumicore::HStatus, SB_SETTEXTA, WPARAM(part), reinterpret_cast<LPARAM>(texts[part].c_str()));
    line += (part ? " | " : " ") + texts[part];
  }
  UpdateWindow(lumicore::HStatus);
  if (g_print && line != g_printed) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    g_printed = line;
  }
}

void PrintStatusChanges(bool on) { g_print = on; }

}  // namespace lab
