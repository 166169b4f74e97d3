// The shadow map measured against traced rays, headless: the ray caster on a
// box over a floor, the casters captured from the depth pass's own scene,
// the classes at the demo's settings and at the settings that go wrong, the
// error view's picture and legend, and the view left alone while nothing
// changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "error_view.h"
#include "exact_shadows.h"
#include "lab.h"
#include "lab_fixture.h"
#include "umbrafield.h"

using namespace lumicore;
using namespace umbrafield;
using lab::PixelClass;

namespace {

using LabExact = labtest::LabTest;

// ---------------------------------------------------------- the ray caster
// A box 2 units wide and deep and 2 high, its bottom 2 units over the floor:
// from (-1, 2, -1) to (1, 4, 1).
void BoxOverFloor() { Cubo2(0, 2, 0, -1, 0, -1, 1, 2, 1, 0.5f); }

// The floor's area, in square units, that the box hides from a light: the
// floor sampled every kStep units over [-kReach, kReach] squared.
constexpr double kStep = 0.02, kReach = 6;
double ShadowArea(const lab::CasterTree& tree, const float (&light)[3]) {
  long hidden = 0;
  for (double x = -kReach + kStep / 2; x < kReach; x += kStep)
    for (double z = -kReach + kStep / 2; z < kReach; z += kStep) {
      const float floor[3] = {float(x), 0, float(z)};
      hidden += tree.Blocked(floor, light);
    }
  return hidden * kStep * kStep;
}

TEST_F(LabExact, TheRayCasterFindsTheShadowOfABoxWorkedOutByHand) {
  std::vector<float> triangles;
  CaptureGLTriangles(BoxOverFloor, lab::kWorldLow, lab::kWorldHigh, triangles);
  const lab::CasterTree tree(triangles);
  ASSERT_TRUE(tree.ok());
  EXPECT_EQ(tree.triangles(), 12);
  struct Case {
    const char* name;
    float light[3];
    double area;
  };
  // A corner at height y projects from a light at height 10 onto the floor
  // scaled by 10 / (10 - y) about the light's foot: the top's corners by
  // 5/3, the bottom's by 5/4.
  const Case cases[] = {
      // Straight above: the top's square, 2 * 5/3 on a side.
      {"overhead", {0, 10, 0}, (10.0 / 3) * (10.0 / 3)},
      // From x = 4: the top's square spans x -13/3 to -1 and z -5/3 to 5/3,
      // the bottom's x -9/4 to 1/4 and z -5/4 to 5/4; their hull is the top's
      // square and a trapezoid from x = -1 to 1/4, 10/3 high at its left and
      // 5/2 at its right.
      {"aside", {4, 10, 0}, (10.0 / 3) * (10.0 / 3) + (10.0 / 3 + 2.5) / 2 * 1.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(ShadowArea(tree, c.light), c.area, 0.01 * c.area);
  }
  // Segments that stop short of the box, or start above it, pass.
  const float under[3] = {0, 0, 0}, below_box[3] = {0, 1.9f, 0}, above_box[3] = {0, 4.1f, 0}, light[3] = {0, 10, 0};
  EXPECT_FALSE(tree.Blocked(under, below_box));
  EXPECT_FALSE(tree.Blocked(above_box, light));
  EXPECT_TRUE(tree.Blocked(under, light));
}

TEST_F(LabExact, NoTrianglesBlockNothing) {
  const lab::CasterTree empty({});
  const float a[3] = {0, 0, 0}, b[3] = {0, 10, 0};
  EXPECT_EQ(empty.triangles(), 0);
  EXPECT_FALSE(empty.Blocked(a, b));
}

// ------------------------------------------------------------- the casters
TEST_F(LabExact, TheCastersAreTheDepthPassesTrianglesInsideTheWorldsBox) {
  std::vector<float> world, wide;
  const int n = CaptureGLTriangles(BaseScena2, lab::kWorldLow, lab::kWorldHigh, world);
  // Twenty-four boxes of twelve triangles, and the teapot's 32 patches of
  // kTeapotResolution by kTeapotResolution quads of two.
  EXPECT_EQ(n, 24 * 12 + 32 * kTeapotResolution * kTeapotResolution * 2);
  for (size_t i = 0; i < world.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      ASSERT_GT(world[i + k], lab::kWorldLow[k]) << "vertex " << i / 3;
      ASSERT_LT(world[i + k], lab::kWorldHigh[k]) << "vertex " << i / 3;
    }
  // Nothing was clipped to the box: a box ten times as large gives the same
  // triangles.
  const float low[3] = {-120, -100, -120}, high[3] = {120, 100, 120};
  ASSERT_EQ(CaptureGLTriangles(BaseScena2, low, high, wide), n);
  double worst = 0;
  for (size_t i = 0; i < world.size(); ++i) worst = std::max(worst, double(std::fabs(world[i] - wide[i])));
  EXPECT_LT(worst, 2e-3);
  EXPECT_EQ(lab::FrameCasters(BaseScena2).triangles(), n) << "the tree the error view traces";
}

// ------------------------------------------------------------ the classes
lab::ErrorMap g_errors;
std::vector<unsigned char> g_area;
void KeepErrors() { g_errors = lab::LastErrors(); }
void KeepErrorsAndArea() {
  KeepErrors();
  g_area = labtest::ReadArea();
}

// The classes of frame `frame` with the demo's settings changed by set.
lab::ErrorMap ErrorsAt(long frame, void (*set)(lab::Settings&)) {
  SkipToFrame(frame);
  lab::Settings& s = lab::Current();
  s = lab::Settings();
  if (set) set(s);
  s.error_view = true;
  lab::LabPass(KeepErrors);
  return g_errors;
}

TEST_F(LabExact, AtTheDemosSettingsTheMapAgreesWithTheLightInItsField) {
  const lab::ErrorMap e = ErrorsAt(60, nullptr);
  ASSERT_TRUE(e.light);
  EXPECT_GT(e.covered, 100000) << "the world fills much of the picture";
  EXPECT_GT(e.in_field, e.covered / 2);
  EXPECT_GE(e.AgreedInField(), 97.0);
  long sum = 0;
  for (int k = 1; k < lab::kClassCount; ++k) sum += e.count[k];
  EXPECT_EQ(sum, e.covered) << "every covered pixel has one class";
  EXPECT_EQ(e.count[int(PixelClass::kEmpty)], 0);
}

TEST_F(LabExact, TheOffsetTradesAcneForLeaks) {
  const lab::ErrorMap none = ErrorsAt(60, [](lab::Settings& s) { s.offset = 0; });
  const lab::ErrorMap demo = ErrorsAt(60, nullptr);
  const lab::ErrorMap far = ErrorsAt(60, [](lab::Settings& s) { s.offset = 16; });
  EXPECT_GT(none.Percent(PixelClass::kWronglyDark), demo.Percent(PixelClass::kWronglyDark) + 1)
      << "offset 0: acne on the lit faces";
  EXPECT_GT(far.Percent(PixelClass::kWronglyLit), demo.Percent(PixelClass::kWronglyLit) + 1)
      << "offset 16: light leaks behind the casters";
}

// The floor's corners, a little inside it, where the window shows them.
std::vector<size_t> FloorCorners(const lab::ErrorMap& e) {
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  std::vector<size_t> pixels;
  for (double x : {-9.7, 9.7})
    for (double z : {-9.7, 9.7}) {
      const double corner[3] = {x, 0, z};
      const auto w = demotest::WindowPoint(corner);
      const int px = int(w[0]) - vp[0], py = int(w[1]) - vp[1];
      if (px >= 0 && py >= 0 && px < e.width && py < e.height) pixels.push_back(size_t(py) * e.width + px);
    }
  return pixels;
}

TEST_F(LabExact, TheFloorsCornersReadTheBorderUntilTheEdgeIsClampedToIt) {
  const lab::ErrorMap clamp = ErrorsAt(60, nullptr);
  const std::vector<size_t> corners = FloorCorners(clamp);
  ASSERT_EQ(corners.size(), 4u) << "the whole floor is in view";
  std::vector<size_t> outside;
  for (size_t p : corners)
    if (lab::ClassOf(clamp.pixels[p]) == PixelClass::kBorder) outside.push_back(p);
  EXPECT_FALSE(outside.empty()) << "at zoom 2.56 some corner is outside the light's field";
  EXPECT_GT(clamp.Percent(PixelClass::kBorder), 1);

  const lab::ErrorMap edge = ErrorsAt(60, [](lab::Settings& s) { s.clamp_to_edge = true; });
  EXPECT_EQ(edge.count[int(PixelClass::kBorder)], 0) << "the border is never read";
  for (size_t p : outside) EXPECT_EQ(lab::ClassOf(edge.pixels[p]), PixelClass::kLitAgreed) << "the corner is lit";
}

// ----------------------------------------------------------- the picture
// The colour the view gives a pixel of class k, turned away or not.
std::array<int, 3> ExpectedColor(uint32_t hex, bool turned) {
  const float f = turned ? lab::kTurnedAwayTint : 1;
  return {int(std::lround(((hex >> 16) & 0xFF) / 255.0 * f * 255)),
          int(std::lround(((hex >> 8) & 0xFF) / 255.0 * f * 255)), int(std::lround((hex & 0xFF) / 255.0 * f * 255))};
}

TEST_F(LabExact, ThePictureShowsTheWorldInGreyAndTheWrongClassesInTheirColours) {
  RewindTo(60);
  lab::Current().error_view = true;
  lab::Current().offset = 16;  // leaks enough to see
  Passes(1, KeepErrorsAndArea);
  const lab::ErrorMap& e = g_errors;
  ASSERT_EQ(g_area.size(), size_t(e.width) * e.height * 3);
  // The legend stands in the lower right corner, the views' names at the
  // bottom's middle.
  const lab::Area legend = lab::ErrorLegendBox(), caption = lab::ViewCaptionBox();
  auto inside = [](const lab::Area& a, int x, int y) {
    return x >= a.x - 1 && x <= a.x + a.width && y >= a.y - 1 && y <= a.y + a.height;
  };
  long wrong_pixels = 0, grey_pixels = 0;
  for (int y = 0; y < e.height; ++y)
    for (int x = 0; x < e.width; ++x) {
      if (inside(legend, x, y) || inside(caption, x, y)) continue;
      const size_t i = size_t(y) * e.width + x;
      const unsigned char* c = &g_area[3 * i];
      const uint8_t pixel = e.pixels[i];
      const bool turned = pixel & lab::kTurnedAway;
      std::array<int, 3> want{};
      switch (lab::ClassOf(pixel)) {
        case PixelClass::kEmpty: want = {0, 0, 0}; break;
        case PixelClass::kLitAgreed:
        case PixelClass::kDarkAgreed:
          ASSERT_TRUE(c[0] == c[1] && c[1] == c[2]) << "grey at " << x << "," << y;
          ASSERT_GT(c[0], 0) << "agreed pixels are drawn, at " << x << "," << y;
          ++grey_pixels;
          continue;
        case PixelClass::kWronglyDark: want = ExpectedColor(lab::kWronglyDarkColor, turned); break;
        case PixelClass::kWronglyLit: want = ExpectedColor(lab::kWronglyLitColor, turned); break;
        case PixelClass::kBorder: want = ExpectedColor(lab::kBorderColor, turned); break;
      }
      wrong_pixels += lab::ClassOf(pixel) != PixelClass::kEmpty;
      for (int k = 0; k < 3; ++k) ASSERT_NEAR(c[k], want[size_t(k)], 1) << "at " << x << "," << y << " class " << int(pixel);
    }
  EXPECT_GT(wrong_pixels, 10000);
  EXPECT_GT(grey_pixels, 50000);
  // The legend: each wrong class's colour and its turned-away tint.
  for (uint32_t hex : {lab::kWronglyDarkColor, lab::kWronglyLitColor, lab::kBorderColor})
    for (bool turned : {false, true}) {
      const auto want = ExpectedColor(hex, turned);
      bool found = false;
      for (int y = legend.y; y < legend.y + legend.height && !found; ++y)
        for (int x = legend.x; x < legend.x + legend.width && !found; ++x) {
          const unsigned char* c = &g_area[3 * (size_t(y) * e.width + x)];
          found = std::abs(c[0] - want[0]) <= 1 && std::abs(c[1] - want[1]) <= 1 && std::abs(c[2] - want[2]) <= 1;
        }
      EXPECT_TRUE(found) << "the legend shows " << std::hex << hex << (turned ? " turned away" : "");
    }
}

// --------------------------------------------------------- live, or held
TEST_F(LabExact, TheViewIsComputedLiveAndLeftAloneWhileNothingChanges) {
  RewindTo(60);
  lab::Current().error_view = true;
  Passes(1);
  long n = lab::Classifications();
  Passes(2);
  EXPECT_EQ(lab::Classifications(), n + 2) << "every frame of a running light";
  lab::Apply(lab::Control::kPause);
  Passes(1);  // the depth pass still sees where the last step put the light
  n = lab::Classifications();
  const std::string held = lab::ErrorStatusText(false);
  Passes(3);
  EXPECT_EQ(lab::Classifications(), n) << "a held light and nothing changed";
  EXPECT_EQ(lab::ErrorStatusText(false), held);
  lab::Apply(lab::Control::kOffset);
  Passes(1);
  EXPECT_EQ(lab::Classifications(), n + 1) << "a setting changed";
  XRot = 10;
  Passes(1);
  EXPECT_EQ(lab::Classifications(), n + 2) << "the view turned";
  // The step moves the light after its frame's depth pass: the next frame's
  // depth pass sees it, once.
  lab::Apply(lab::Control::kStep);
  Passes(3);
  EXPECT_EQ(lab::Classifications(), n + 3) << "the light stepped";
}

}  // namespace
