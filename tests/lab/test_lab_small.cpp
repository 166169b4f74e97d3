// The lab in the smallest drawing area it takes, headless: every button lies
// inside the area, clear of the others, and can be clicked; the status bar
// shows every setting, each part wide enough for its text, whatever the
// settings and views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal.h"
#include "lab.h"
#include "lab_fixture.h"
#include "options.h"
#include "panel.h"
#include "probe.h"
#include "status.h"
#include "text.h"
#include "umbrafield.h"

using namespace lumicore;

namespace {

class LabSmall : public labtest::LabTest {
 protected:
  static void SetUpTestSuite() {
    // The area is set before the fixture's own setup, so the window and panel are built at the
    // smallest size; the test then checks that Width and Height took it.
    lab::SetDrawingArea(lab::kSmallestWidth, lab::kSmallestHeight);
    LabTest::SetUpTestSuite();
  }
};

TEST_F(LabSmall, EveryButtonLiesInsideTheAreaClearOfTheOthers) {
  ASSERT_EQ(Width, lab::kSmallestWidth);
  ASSERT_EQ(Height, lab::kSmallestHeight);
  // GetWindowRect gives screen coordinates; taking away the client area's screen origin puts each
  // button in the same space as Width and Height.
  const POINT origin = platform::ClientOriginOnScreen(HWindow);
  std::vector<RECT> placed;
  for (const lab::ControlInfo& c : lab::kControls) {
    SCOPED_TRACE(c.name);
    const HWND button = lab::ButtonOf(c.control);
    ASSERT_NE(button, 0u);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(button, &r));
    const RECT in{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
    EXPECT_GE(in.left, 0);
    EXPECT_GE(in.top, 0);
    EXPECT_LE(in.right, Width);
    EXPECT_LE(in.bottom, Height) << "above the status bar";
    // Two rectangles are clear when one lies wholly left of, right of, above or below the other;
    // shared edges count as clear. Each button is checked against every one placed before it, so
    // each pair is checked once.
    for (const RECT& other : placed)
      EXPECT_TRUE(in.right <= other.left || other.right <= in.left || in.bottom <= other.top ||
                  other.bottom <= in.top)
          << "overlaps another button";
    placed.push_back(in);
  }
  // The last of them, clicked, does what its key does.
  DrainMessages();
  // The last control in the table, the one most likely pushed out by a tight layout.
  const lab::Control last = lab::kControls[lab::kControlCount - 1].control;
  SendMessageA(lab::ButtonOf(last), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessageA(lab::ButtonOf(last), WM_LBUTTONUP, 0, 0);
  Passes(1);
  EXPECT_TRUE(lab::IsOn(last));
}

// Every part of the bar is wide enough for its text.
void ExpectEveryTextFits() {
  const platform::Window* bar = platform::Windows().Get(HStatus);
  ASSERT_NE(bar, nullptr);
  const std::vector<std::string> texts = lab::StatusTexts();
  ASSERT_EQ(bar->status_parts.size(), texts.size());
  int left = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    // A negative edge means the part runs to the bar's end, taken as Width. Each part spans from
    // the previous right edge: with parts {120, 300, -1} and Width 640, the widths are 120, 180
    // and 340.
    const int right = bar->status_parts[i] < 0 ? Width : bar->status_parts[i];
    EXPECT_LE(lab::StatusTextWidth(texts[i]) + PLATFORM_STATUS_PART_PADDING, right - left)
        << "'" << texts[i] << "' is cut";
    left = right;
  }
}

TEST_F(LabSmall, TheBarShowsEverySettingWhateverTheyAre) {
  ASSERT_GT(lab::StatusTextWidth("measure"), 0) << "the status bar's type";
  struct Case {
    const char* name;
    void (*set)();
  };
  const Case cases[] = {
      {"the demo's", [] {}},
      {"every setting off the demo's, the light held",
       [] {
         // Units comes twice, so it steps two values past the demo's.
         for (lab::Control c : {lab::Control::kDark, lab::Control::kOffset, lab::Control::kUnits, lab::Control::kUnits,
                                lab::Control::kSize, lab::Control::kZoom, lab::Control::kFilter, lab::Control::kEdge,
                                lab::Control::kFaces, lab::Control::kPause})
           lab::Apply(c);
       }},
      {"with every view", [] {
         lab::Apply(lab::Control::kPause);
         for (const lab::ControlInfo& c : lab::kControls)
           if (c.view) lab::ShowView(c.control, &lab::Current());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a rewound light, default settings and the soft strength, so nothing
    // carries over from the case before.
    RewindTo(60);
    lab::Current() = lab::Settings();
    umbrafield::SelectTypeShadow = SHADOW_TEXTURE_SOFTH;
    c.set();
    Passes(1);
    ExpectEveryTextFits();
    // Each setting is there, in full or in brief.
    std::string shown;
    // The texts are joined with "|" so one find searches them all at once.
    for (const std::string& t : lab::StatusTexts()) shown += "|" + t;
    const lab::Settings& s = lab::Current();
    char offset[32], size[16], zoom[16];
    // %g drops trailing zeros, so an offset of 4 is looked for as "4" and a zoom of 2.56 as
    // "2.56".
    std::snprintf(offset, sizeof offset, "%g", double(s.offset));
    std::snprintf(size, sizeof size, "%d", s.size);
    std::snprintf(zoom, sizeof zoom, "%g", double(s.zoom));
    for (const char* setting : {static_cast<const char*>(offset), static_cast<const char*>(size),
                                static_cast<const char*>(zoom), s.nearest ? "nearest" : "linear",
                                s.clamp_to_edge ? "to edge" : "clamp", s.back_faces ? "back" : "front",
                                s.paused ? "paused" : "running"})
      EXPECT_NE(shown.find(setting), std::string::npos) << setting << " in " << shown;
  }
}

TEST_F(LabSmall, TheProbesFiguresAndAButtonsMeaningFitTheBar) {
  RewindTo(60);
  lab::RequestProbe(Width / 2, Height / 2);
  Passes(1);
  ASSERT_NE(lab::CurrentProbe(), nullptr);
  ExpectEveryTextFits();
  // The probe is cleared first; otherwise its figures would still hold the bar while the buttons
  // are hovered.
  lab::ClearProbe();
  for (const lab::ControlInfo& c : lab::kControls) {
    SCOPED_TRACE(c.name);
    const HWND button = lab::ButtonOf(c.control);
    // The hover state is set directly on the button's property, with no mouse moves. It goes back
    // to normal after the check, so only one button is hovered at a time.
    SetPropA(button, IMAGEBUTTON_STATE_PROP, IMAGEBUTTON_HOVER);
    Passes(1);
    ASSERT_EQ(lab::StatusTexts().size(), 1u) << "the button's meaning takes the bar";
    ExpectEveryTextFits();
    SetPropA(button, IMAGEBUTTON_STATE_PROP, IMAGEBUTTON_NORMAL);
  }
}

}  // namespace
