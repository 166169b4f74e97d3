// The lab's status bar, headless: it keeps a strip of its own below the
// drawing area, its parts say the frame rate and every setting and view,
// its texts are drawn in each part and cut to it, and the picture above it
// is the demo's own, uncovered.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "internal.h"
#include "error_view.h"
#include "lab_fixture.h"
#include "lab.h"
#include "panel.h"
#include "status.h"
#include "umbrafield.h"

using namespace lumicore;
using namespace umbrafield;

namespace {

using LabStatus = labtest::LabTest;

std::string PartText(int part) {
  const LRESULT length = SendMessageA(HStatus, SB_GETTEXTLENGTHA, part, 0);
  std::string text(size_t(length) + 1, '\0');
  EXPECT_EQ(SendMessageA(HStatus, SB_GETTEXTA, part, reinterpret_cast<LPARAM>(&text[0])), length);
  text.resize(size_t(length));
  return text;
}

TEST_F(LabStatus, TheBarKeepsAStripBelowTheDrawingArea) {
  ASSERT_NE(HStatus, 0u);
  EXPECT_EQ(Width, kWindowWidth);
  EXPECT_EQ(Height, kWindowHeight) << "the drawing area stays as the demo's";
  RECT client{}, bar{}, window{};
  GetClientRect(HWindow, &client);
  EXPECT_EQ(client.right, kWindowWidth);
  EXPECT_EQ(client.bottom, kWindowHeight + PLATFORM_STATUS_BAR_HEIGHT) << "the window grew by the strip";
  GetWindowRect(HStatus, &bar);
  GetWindowRect(HWindow, &window);
  const POINT origin = platform::ClientOriginOnScreen(HWindow);
  EXPECT_EQ(bar.top - origin.y, kWindowHeight) << "the bar starts below the drawing area";
  EXPECT_EQ(bar.bottom - origin.y, client.bottom);
  Passes(1);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], PLATFORM_STATUS_BAR_HEIGHT) << "GL draws above the strip";
  EXPECT_EQ(viewport[2], kWindowWidth);
  EXPECT_EQ(viewport[3], kWindowHeight);
}

// The parts' texts joined, as --print-status prints them.
std::string Shown() {
  std::string line;
  for (const std::string& t : lab::StatusTexts()) line += "|" + t;
  return line + "|";
}

TEST_F(LabStatus, PartsSayEverySetting) {
  Passes(1);
  const platform::Window* bar = platform::Windows().Get(HStatus);
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> texts = lab::StatusTexts();
  ASSERT_EQ(bar->status_parts.size(), texts.size()) << "one part a text";
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(PartText(int(i)), texts[i]) << "part " << i;
  // At the demo's values every setting has room for its full text.
  ASSERT_GE(texts.size(), 9u);
  const char* demo[] = {"shadows soft", "offset 4, units 0", "Size 512", "zoom 2.56", "filter linear", "edge clamp",
                        "front faces", "light running"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(PartText(i + 1), demo[i]);

  // Each control's setting in its own words, in the printed line, and in
  // the bar in full or in brief.
  struct Case {
    lab::Control control;
    const char* full;
    const char* brief;
  };
  const Case cases[] = {
      {lab::Control::kDark, "shadows dark", "dark"},
      {lab::Control::kOffset, "offset 8, units 0", "off 8+0"},
      {lab::Control::kUnits, "offset 8, units 10", "off 8+10"},
      {lab::Control::kSize, "Size 1024", "S 1024"},
      {lab::Control::kZoom, "zoom 4", "z 4"},
      {lab::Control::kFilter, "filter nearest", "nearest"},
      {lab::Control::kEdge, "edge clamp-to-edge", "to edge"},
      {lab::Control::kFaces, "back faces", "back"},
  };
  for (const Case& c : cases) {
    lab::Apply(c.control);
    Passes(1);
    EXPECT_NE(lab::StatusLine().find(std::string(" ") + c.full + " |"), std::string::npos) << lab::StatusLine();
    EXPECT_TRUE(Shown().find(std::string("|") + c.full + "|") != std::string::npos ||
                Shown().find(std::string("|") + c.brief + "|") != std::string::npos)
        << Shown();
  }
  // The paused light's place, where the depth pass and the lighting see it.
  lab::Apply(lab::Control::kPause);
  Passes(1);
  char full[64], brief[64];
  std::snprintf(full, sizeof full, "light paused at %.1f, %.1f, %.1f", double(LightPosition[0]),
                double(LightPosition[1]), double(LightPosition[2]));
  std::snprintf(brief, sizeof brief, "|paused %.0f, %.0f, %.0f|", double(LightPosition[0]), double(LightPosition[1]),
                double(LightPosition[2]));
  EXPECT_NE(lab::StatusLine().find(full), std::string::npos) << lab::StatusLine();
  EXPECT_TRUE(Shown().find(std::string("|") + full + "|") != std::string::npos ||
              Shown().find(brief) != std::string::npos)
      << Shown();
}

TEST_F(LabStatus, TheErrorViewsSharesShowBesideTheSettings) {
  RewindTo(60);
  lab::Apply(lab::Control::kErrorView);
  Passes(1);
  // Each class's share of the covered pixels, with its colour.
  double lit, dark, too_dark, too_lit, outside;
  ASSERT_EQ(std::sscanf(lab::ErrorStatusText(false).c_str(),
                        "lit %lf%%, dark %lf%%, red wrongly dark %lf%%, blue wrongly lit %lf%%, yellow outside the "
                        "field %lf%%",
                        &lit, &dark, &too_dark, &too_lit, &outside),
            5)
      << lab::ErrorStatusText(false);
  EXPECT_NEAR(lit + dark + too_dark + too_lit + outside, 100, 0.05);
  // In the bar, in full or in brief: the wrong classes' shares at the least.
  char wrong[96];
  std::snprintf(wrong, sizeof wrong, "wrong: dark %.2f%%, lit %.2f%%, border %.2f%%", too_dark, too_lit, outside);
  EXPECT_TRUE(Shown().find(lab::ErrorStatusText(false)) != std::string::npos ||
              Shown().find(wrong) != std::string::npos)
      << Shown();
}

TEST_F(LabStatus, TheViewsThatAreOnAreNamed) {
  Passes(1);
  EXPECT_NE(lab::StatusLine().find(" | views: none"), std::string::npos) << lab::StatusLine();
  EXPECT_EQ(lab::ViewCaption(), "");
  for (lab::Control c : {lab::Control::kDepthView, lab::Control::kTexelGrid}) lab::Apply(c);
  Passes(1);
  EXPECT_NE(lab::StatusLine().find(" | views: depth texels"), std::string::npos) << lab::StatusLine();
  EXPECT_EQ(lab::ViewCaption(), "view: depth, texels") << "the picture names them";
  // Where the bar is short of room the views give way first: the picture
  // names them.
  lab::Apply(lab::Control::kPause);
  Passes(1);
  EXPECT_EQ(Shown().find("views:"), std::string::npos) << Shown();
  EXPECT_NE(Shown().find("|shadows soft|"), std::string::npos) << Shown();
}

TEST_F(LabStatus, TheFrameRateIsMeasuredOverASecond) {
  const auto start = std::chrono::steady_clock::now();
  int frames = 0;
  // Two whole periods: the first may have begun in an earlier test.
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2200)) {
    Passes(1);
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double fps = 0, ms = 0;
  ASSERT_EQ(std::sscanf(PartText(0).c_str(), "%lf fps, %lf ms", &fps, &ms), 2) << PartText(0);
  // Both are rounded to a tenth.
  EXPECT_NEAR(fps * ms, 1000, 0.05 * (fps + ms) + 0.01) << "frames a second and milliseconds a frame agree";
  // Frames are far from even here; the average still lies near the run's.
  const double run_fps = frames / seconds;
  EXPECT_GT(fps, run_fps / 2);
  EXPECT_LT(fps, run_fps * 2);
}

// ------------------------------------------------- the text in the pixels
// Dark pixels of the text in columns [left, right) of the bar.
int InkIn(const platform::Window& bar, int left, int right) {
  int ink = 0;
  for (int y = 0; y < bar.height; ++y)
    for (int x = left; x < right; ++x) {
      const uint32_t p = bar.backing[size_t(y) * bar.width + x];
      ink += ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
    }
  return ink;
}

void SetPart(int part, const char* text) {
  SendMessageA(HStatus, SB_SETTEXTA, part, reinterpret_cast<LPARAM>(text));
  UpdateWindow(HStatus);
}

TEST_F(LabStatus, TextIsDrawnInItsPartAndCutToIt) {
  Passes(1);
  const platform::Window& bar = *platform::Windows().Get(HStatus);
  const std::vector<int> edges = bar.status_parts;
  ASSERT_GE(edges.size(), 4u);
  auto left_of = [&](size_t part) { return part == 0 ? 0 : edges[part - 1]; };
  for (size_t part = 0; part + 1 < edges.size(); ++part)
    EXPECT_GT(InkIn(bar, left_of(part) + 2, edges[part] - 2), 20) << "part " << part << " shows its text";

  const std::vector<uint32_t> shown = bar.backing;
  SetPart(2, "");
  EXPECT_EQ(InkIn(bar, edges[1], edges[2]), 0) << "an empty part has no text";
  SetPart(2, "offset 4, units 0");
  EXPECT_EQ(bar.backing, shown) << "the same text draws the same pixels";
  SetPart(2, "offset 16");
  EXPECT_NE(bar.backing, shown) << "another text draws other pixels";

  // A text far longer than its part stays inside it.
  const int next = InkIn(bar, edges[2], edges[3]);
  SetPart(2, "a text much too long for the narrow part it is given, running on and on");
  EXPECT_GT(InkIn(bar, edges[1] + 2, edges[2] - 2), InkIn(bar, edges[1], edges[1] + 2)) << "the text is there";
  EXPECT_EQ(InkIn(bar, edges[2], edges[3]), next) << "the next part is untouched";
  Passes(1);  // the lab writes its own texts again
  EXPECT_EQ(PartText(2), "offset 4, units 0");
}

// ------------------------------------------------ the picture above it
std::vector<unsigned char> g_picture, g_composed;
std::vector<unsigned char> ReadRows(int y, int h) {
  std::vector<unsigned char> rgb(size_t(Width) * h * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, y, Width, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

// The window's whole back buffer before and after the child windows are
// drawn over it, as the swap draws them.
void ComposeAndRead() {
  g_picture = ReadRows(0, Height + PLATFORM_STATUS_BAR_HEIGHT);
  platform::ComposeChildren(HWindow);
  g_composed = ReadRows(0, Height + PLATFORM_STATUS_BAR_HEIGHT);
}

TEST_F(LabStatus, ThePictureAboveTheBarIsTheDemosUncovered) {
  RewindTo(60);
  LoopPass([] { g_picture = labtest::ReadArea(); });
  const std::vector<unsigned char> demo = g_picture;
  RewindTo(60);
  Passes(1, ComposeAndRead);
  const int strip = PLATFORM_STATUS_BAR_HEIGHT, row = Width * 3;
  // The lab's frame at the demo's values draws the demo's picture.
  ASSERT_EQ(demo.size(), size_t(Height) * row);
  EXPECT_TRUE(std::equal(demo.begin(), demo.end(), g_picture.begin() + size_t(strip) * row))
      << "the lab's drawing area holds the demo's frame";

  // Composed, the strip holds the bar, face and text, and the rows above it
  // change only where the panel's buttons stand, on the left.
  const platform::Window& bar = *platform::Windows().Get(HStatus);
  for (int y = 0; y < strip; ++y)
    for (int x = 0; x < Width; ++x) {
      const uint32_t p = bar.backing[size_t(strip - 1 - y) * bar.width + x];
      const unsigned char* c = &g_composed[size_t(y) * row + x * 3];
      ASSERT_EQ(c[0], (p >> 16) & 0xFF) << x << "," << y;
      ASSERT_EQ(c[1], (p >> 8) & 0xFF) << x << "," << y;
      ASSERT_EQ(c[2], p & 0xFF) << x << "," << y;
    }
  // The buttons' rectangles, in the buffer's rows (bottom-up).
  const POINT origin = platform::ClientOriginOnScreen(HWindow);
  std::vector<RECT> buttons;
  for (const lab::ControlInfo& c : lab::kControls) {
    RECT r{};
    ASSERT_TRUE(GetWindowRect(lab::ButtonOf(c.control), &r)) << c.name;
    const LONG top = r.top - origin.y, bottom = r.bottom - origin.y;
    buttons.push_back({r.left - origin.x, strip + Height - bottom, r.right - origin.x, strip + Height - top});
    EXPECT_LE(bottom, Height) << c.name << " stays above the bar";
  }
  auto on_a_button = [&](int x, int y) {
    for (const RECT& r : buttons)
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
  };
  long changed_off = 0, changed_on = 0;
  for (int y = strip; y < strip + Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const size_t i = size_t(y) * row + x * 3;
      const bool changed = g_picture[i] != g_composed[i] || g_picture[i + 1] != g_composed[i + 1] ||
                           g_picture[i + 2] != g_composed[i + 2];
      (on_a_button(x, y) ? changed_on : changed_off) += changed;
    }
  EXPECT_EQ(changed_off, 0) << "nothing but the buttons covers the picture";
  EXPECT_GT(changed_on, lab::kControlCount * 400) << "the panel's buttons";
}

}  // namespace
