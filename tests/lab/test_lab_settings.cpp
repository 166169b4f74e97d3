// The lab's settings, headless: each reaches GL in the depth pass or the
// shadow pass, the light runs, holds and steps, a reset brings the demo's
// values back, and every key and its panel button do the same thing.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "lab.h"
#include "lab_fixture.h"
#include "panel.h"
#include "umbrafield.h"

using namespace lumicore;
using namespace umbrafield;

namespace {

using LabSettings = labtest::LabTest;

// The shadow texture's depths: the mean of the texels some caster covers,
// how many they are, and the texture's side.
struct Depths {
  double mean = 0;
  long covered = 0;
  int side = 0;
};
Depths ReadDepths() {
  glBindTexture(GL_TEXTURE_2D, M_ShadowMap);
  Depths d;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &d.side);
  std::vector<GLfloat> texels(size_t(d.side) * d.side);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, texels.data());
  double sum = 0;
  for (GLfloat t : texels)
    if (t < 1.0f) {
      sum += t;
      ++d.covered;
    }
  d.mean = d.covered ? sum / d.covered : 0;
  return d;
}

// Passes with each value of a polygon offset list set in turn (set), the
// light held: GL holds the factor and units expected (offset_of) after each,
// and the casters' stored depths grow with the value.
template <int N>
void ExpectEachPushesFarther(const float (&values)[N], void (*set)(float), std::pair<float, float> (*offset_of)(float)) {
  SkipToFrame(40);
  lab::Current().paused = true;
  double previous = -1;
  for (float value : values) {
    SCOPED_TRACE(value);
    set(value);
    lab::LabPass();
    GLfloat got[2] = {-1, -1};
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &got[0]);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &got[1]);
    EXPECT_EQ(got[0], offset_of(value).first);
    EXPECT_EQ(got[1], offset_of(value).second);
    // The same light each time: only the offset moves the stored depths.
    const Depths d = ReadDepths();
    ASSERT_GT(d.covered, 1000);
    EXPECT_GT(d.mean, previous) << "a larger offset pushes the casters' depths farther";
    previous = d.mean;
  }
}

TEST_F(LabSettings, PolygonOffsetPushesTheDepthPass) {
  ExpectEachPushesFarther(
      lab::kOffsets, [](float factor) { lab::Current().offset = factor; },
      [](float factor) { return std::pair<float, float>(factor, 0); });
}

TEST_F(LabSettings, OffsetUnitsPushTheDepthPassBesideTheFactor) {
  ExpectEachPushesFarther(
      lab::kUnitsList, [](float units) { lab::Current().units = units; },
      [](float units) { return std::pair<float, float>(lumicore::SHADOW_OFFSET_FACTOR, units); });
}

TEST_F(LabSettings, TheDepthPassDrawsTheFacesTurnedFromTheLightWhenAsked) {
  RewindTo(40);
  lab::Current().paused = true;
  Passes(1);
  const Depths front = ReadDepths();
  lab::Current().back_faces = true;
  Passes(1);
  const Depths back = ReadDepths();
  GLint front_face = 0;
  glGetIntegerv(GL_FRONT_FACE, &front_face);
  EXPECT_EQ(front_face, GL_CCW) << "the frame's own culling after the depth pass";
  ASSERT_GT(back.covered, 1000);
  // The far sides of the casters: the same texels a little farther, on
  // average by more than the offset pushes them.
  EXPECT_NEAR(double(back.covered), double(front.covered), 0.05 * front.covered);
  EXPECT_GT(back.mean, front.mean + 1e-3);
}

TEST_F(LabSettings, SizeZoomFilterAndEdgeReachTheShadowTexture) {
  // The depth pass draws into the lab's own buffer: every Size is had in
  // the 600-pixel-high drawing area, 1024 too.
  ASSERT_EQ(lab::LargestSize(), 1024);
  for (int size : lab::kSizes) {
    SCOPED_TRACE(size);
    lab::Current().size = size;
    Passes(1);
    glBindTexture(GL_TEXTURE_2D, M_ShadowMap);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(w, size);
    EXPECT_EQ(h, w);
  }
  const double cot = 1 / std::tan(22.5 * M_PI / 180);
  for (float zoom : lab::kZooms) {
    SCOPED_TRACE(zoom);
    lab::Current().zoom = zoom;
    Passes(1);
    EXPECT_NEAR(LightProjection[0], zoom * cot, 1e-4);
    EXPECT_NEAR(LightProjection[5], zoom * cot, 1e-4);
  }
  // The switches that set a pair of the texture's parameters alike.
  const struct {
    const char* name;
    bool lab::Settings::*on;
    GLenum parameters[2];
    GLint when_on, when_off;
  } switches[] = {
      {"filter", &lab::Settings::nearest, {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER}, GL_NEAREST, GL_LINEAR},
      {"edge", &lab::Settings::clamp_to_edge, {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}, GL_CLAMP_TO_EDGE, GL_CLAMP},
  };
  for (const auto& sw : switches)
    for (bool on : {true, false}) {
      SCOPED_TRACE(sw.name);
      lab::Current().*sw.on = on;
      Passes(1);
      glBindTexture(GL_TEXTURE_2D, M_ShadowMap);
      for (GLenum parameter : sw.parameters) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        EXPECT_EQ(value, on ? sw.when_on : sw.when_off);
      }
    }
}

// Pixels of the drawing area dark enough to be a dark shadow.
long BlackPixels() {
  const std::vector<unsigned char> rgb = labtest::ReadArea();
  long black = 0;
  for (size_t i = 0; i < rgb.size(); i += 3) black += rgb[i] + rgb[i + 1] + rgb[i + 2] < 6;
  return black;
}
long g_black = 0;

TEST_F(LabSettings, StrengthReachesTheShadowPass) {
  long black[3] = {};
  for (int strength : {SHADOW_TEXTURE_SOFTH, SHADOW_TEXTURE_MEDIUM, SHADOW_TEXTURE_DARK}) {
    RewindTo(60);
    lab::Apply(lab::kControls[strength].control);
    EXPECT_EQ(SelectTypeShadow, strength);
    Passes(1, [] { g_black = BlackPixels(); });
    black[strength] = g_black;
  }
  // Black shows only where the dark shadows fall; the background is black in all three.
  EXPECT_GT(black[SHADOW_TEXTURE_DARK], black[SHADOW_TEXTURE_SOFTH] + 10000);
  EXPECT_GT(black[SHADOW_TEXTURE_DARK], black[SHADOW_TEXTURE_MEDIUM] + 10000);
}

TEST_F(LabSettings, TheLightRunsHoldsAndSteps) {
  RewindTo(10);
  Passes(1);
  float before = Anim;
  Passes(2);
  EXPECT_FLOAT_EQ(Anim, before - 2 * kLightStep) << "running";
  lab::Apply(lab::Control::kPause);
  before = Anim;
  const float light[3] = {LightPosition[0], LightPosition[1], LightPosition[2]};
  Passes(3);
  EXPECT_EQ(Anim, before) << "paused";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(LightPosition[i], light[i]);
  for (int step = 1; step <= 2; ++step) {
    lab::Apply(lab::Control::kStep);
    Passes(3);
    EXPECT_FLOAT_EQ(Anim, before - step * kLightStep) << "one step a press, then held";
  }
  EXPECT_TRUE(lab::Current().paused);
  lab::Apply(lab::Control::kPause);
  before = Anim;
  Passes(1);
  EXPECT_FLOAT_EQ(Anim, before - kLightStep) << "running again";
}

TEST_F(LabSettings, ResetBringsBackTheDemosValuesAndKeepsTheViews) {
  const lab::Control changes[] = {lab::Control::kDark,      lab::Control::kOffset,         lab::Control::kSize,
                                  lab::Control::kZoom,      lab::Control::kFilter,         lab::Control::kPause,
                                  lab::Control::kDepthView, lab::Control::kComparisonView, lab::Control::kUnits,
                                  lab::Control::kEdge,      lab::Control::kFaces,          lab::Control::kErrorView};
  for (lab::Control c : changes) lab::Apply(c);
  lab::Apply(lab::Control::kReset);
  const lab::Settings& s = lab::Current();
  EXPECT_EQ(SelectTypeShadow, SHADOW_TEXTURE_SOFTH);
  EXPECT_EQ(s.offset, 4.0f);
  EXPECT_EQ(s.size, kShadowSize);
  EXPECT_EQ(s.zoom, kShadowZoom);
  EXPECT_FALSE(s.nearest);
  EXPECT_FALSE(s.paused);
  EXPECT_EQ(s.units, 0.0f);
  EXPECT_FALSE(s.clamp_to_edge);
  EXPECT_FALSE(s.back_faces);
  EXPECT_TRUE(s.depth_view);
  EXPECT_TRUE(s.error_view);
  EXPECT_EQ(s.pass, lab::PassAlone::kComparison);
}

TEST_F(LabSettings, EachSettingCyclesThroughItsValues) {
  struct Case {
    lab::Control control;
    std::vector<double> seen;
    double (*read)();
  };
  const Case cases[] = {
      {lab::Control::kOffset, {8, 16, 0, 1, 2, 4}, [] { return double(lab::Current().offset); }},
      {lab::Control::kUnits, {10, 100, 1000, 10000, 100000, 0}, [] { return double(lab::Current().units); }},
      {lab::Control::kSize, {1024, 128, 256, 512}, [] { return double(lab::Current().size); }},
      {lab::Control::kZoom, {4, 1, 1.5, 2.56}, [] { return double(lab::Current().zoom); }},
  };
  for (const Case& c : cases)
    for (double expected : c.seen) {
      lab::Apply(c.control);
      EXPECT_NEAR(c.read(), expected, 1e-6);
    }
}

// What the lab's controls act on, to compare a key with its button.
struct Snapshot {
  lab::Settings s;
  int strength;
  float anim;
  bool operator==(const Snapshot& o) const {
    return s.offset == o.s.offset && s.size == o.s.size && s.zoom == o.s.zoom && s.nearest == o.s.nearest &&
           s.paused == o.s.paused && s.step == o.s.step && s.light_height == o.s.light_height &&
           s.depth_view == o.s.depth_view && s.frustum_view == o.s.frustum_view && s.pass == o.s.pass &&
           s.camera == o.s.camera && s.texel_grid == o.s.texel_grid && strength == o.strength && anim == o.anim &&
           s.units == o.s.units && s.clamp_to_edge == o.s.clamp_to_edge && s.back_faces == o.s.back_faces &&
           s.error_view == o.s.error_view;
  }
};
Snapshot Take() { return {lab::Current(), SelectTypeShadow, Anim}; }

// Nothing at the demo's values: a held light, every setting off its start,
// a strength other than the control's own.
void StartAwayFromTheDemo(const lab::ControlInfo& c) {
  lab::Settings& s = lab::Current();
  s = lab::Settings();
  s.offset = 16;
  s.size = 128;
  s.zoom = 1;
  s.nearest = true;
  s.paused = true;
  SelectTypeShadow = c.group == lab::Group::kStrength ? (int(c.control) + 1) % 3 : SHADOW_TEXTURE_MEDIUM;
  Anim = 0.5f;
}

TEST_F(LabSettings, EveryButtonDoesWhatItsKeyDoes) {
  constexpr int kPassesAfter = 3;
  DrainMessages();
  for (const lab::ControlInfo& c : lab::kControls) {
    SCOPED_TRACE(c.name);
    const HWND button = lab::ButtonOf(c.control);
    ASSERT_NE(button, 0u) << "the panel has the button";

    StartAwayFromTheDemo(c);
    const Snapshot before = Take();
    // Through the window's own procedure, the lab's in front of the library's.
    SendMessageA(HWindow, WM_KEYDOWN, c.key, 0);
    Passes(kPassesAfter);
    SendMessageA(HWindow, WM_KEYUP, c.key, 0);
    const Snapshot by_key = Take();
    Passes(1);  // the release is seen
    DrainMessages();

    StartAwayFromTheDemo(c);
    // A press and a release on the button post WM_COMMAND to the window;
    // the next pass's message pump hands it to the lab.
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageA(button, WM_LBUTTONUP, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, HWindow, WM_COMMAND, WM_COMMAND, PM_NOREMOVE)) << "the click was posted";
    Passes(kPassesAfter);
    const Snapshot by_button = Take();
    DrainMessages();

    EXPECT_FALSE(by_key == before) << "the key changed nothing";
    EXPECT_TRUE(by_button == by_key) << "the button did not do what the key does";
  }
}

}  // namespace
