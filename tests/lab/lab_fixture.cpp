// The lab started headless once per test program, and the readers its tests
// share.
#include "lab_fixture.h"

#include <algorithm>

#include "headless.h"
#include "lab.h"

namespace labtest {

using namespace lumicore;

// Starts the lab's window headless only while Active is false, so one start serves every test
// suite in the program.
void LabTest::SetUpTestSuite() {
  if (!Active) umbrafield::StartHeadless(lab::StartWindow);
}

// The demo fixture's set-up runs first, and only then are the lab's settings replaced by
// default-constructed ones.
void LabTest::SetUp() {
  DemoTest::SetUp();
  lab::Current() = lab::Settings();
  // The depth pass's state as the demo's start-up leaves it, whatever the
  // last test's settings put in force.
  glPolygonOffset(lumicore::SHADOW_OFFSET_FACTOR, 0);
  // These parameters go to whatever texture is bound to GL_TEXTURE_2D at this moment: linear
  // filtering both ways, clamped wrapping on both axes.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
}

// Only the last pass gets after_views: with n = 3, passes 1 and 2 get nullptr and pass 3 gets the
// callback. An n of zero or less runs no pass.
void LabTest::Passes(int n, void (*after_views)()) {
  for (int i = 1; i <= n; ++i) lab::LabPass(i == n ? after_views : nullptr);
}

// PM_NOREMOVE leaves the message in the queue for the lab's pass to take. The cap of 100 passes
// bounds the loop if messages keep arriving.
void LabTest::DrainMessages() {
  MSG m;
  for (int i = 0; i < 100 && PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE); ++i) lab::LabPass();
}

// Reads the back buffer, so it must run before the pass's swap, as after_views does.
std::vector<unsigned char> ReadArea() {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  std::vector<unsigned char> rgb(size_t(viewport[2]) * viewport[3] * 3);
  // Alignment 1 packs rows tightly: a viewport 5 pixels wide gives rows of 15 bytes, not padded to
  // 16, matching the buffer's size.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

// Leaves the picture unchanged when no caption is shown. The box grows by one pixel on each side
// and is clipped to the area: a box at x 10, 20 wide, blacks out columns 9 to 30. Rows are indexed
// with the drawing area's width, so rgb must be a picture of exactly that area.
void BlackOutCaption(std::vector<unsigned char>* rgb) {
  if (lab::ViewCaption().empty()) return;
  const lab::Area box = lab::ViewCaptionBox(), area = lab::DrawingArea();
  for (int y = std::max(0, box.y - 1); y < std::min(area.height, box.y + box.height + 1); ++y)
    for (int x = std::max(0, box.x - 1); x < std::min(area.width, box.x + box.width + 1); ++x)
      for (int c = 0; c < 3; ++c) (*rgb)[(size_t(y) * area.width + x) * 3 + c] = 0;
}

std::vector<unsigned char> ReadAreaWithoutCaption() {
  std::vector<unsigned char> rgb = ReadArea();
  BlackOutCaption(&rgb);
  return rgb;
}

// Values are appended in a fixed order (capabilities, integers, floats, then texture environment,
// texture and light), and ExpectSameState pairs them by position, so both sides must come from
// this same function.
GlState ReadGlState() {
  GlState s;
  auto add = [&](const std::string& name, double v) { s.values.emplace_back(name, v); };
  const struct {
    const char* name;
    GLenum cap;
  } caps[] = {{"LIGHTING", GL_LIGHTING},       {"LIGHT0", GL_LIGHT0},
              {"CULL_FACE", GL_CULL_FACE},     {"DEPTH_TEST", GL_DEPTH_TEST},
              {"TEXTURE_2D", GL_TEXTURE_2D},   {"BLEND", GL_BLEND},
              {"TEXTURE_GEN_S", GL_TEXTURE_GEN_S}, {"TEXTURE_GEN_T", GL_TEXTURE_GEN_T},
              {"TEXTURE_GEN_R", GL_TEXTURE_GEN_R}, {"TEXTURE_GEN_Q", GL_TEXTURE_GEN_Q},
              {"POLYGON_OFFSET_FILL", GL_POLYGON_OFFSET_FILL}, {"NORMALIZE", GL_NORMALIZE},
              {"AUTO_NORMAL", GL_AUTO_NORMAL}, {"POINT_SMOOTH", GL_POINT_SMOOTH},
              {"ALPHA_TEST", GL_ALPHA_TEST},   {"FOG", GL_FOG}};
  // glIsEnabled gives 0 or 1, stored as a double.
  for (const auto& c : caps) add(c.name, glIsEnabled(c.cap));
  const struct {
    const char* name;
    GLenum what;
    int count;
  } ints[] = {{"MATRIX_MODE", GL_MATRIX_MODE, 1},
              {"TEXTURE_BINDING_2D", GL_TEXTURE_BINDING_2D, 1},
              {"TEXTURE_STACK_DEPTH", GL_TEXTURE_STACK_DEPTH, 1},
              {"PROJECTION_STACK_DEPTH", GL_PROJECTION_STACK_DEPTH, 1},
              {"MODELVIEW_STACK_DEPTH", GL_MODELVIEW_STACK_DEPTH, 1},
              {"ATTRIB_STACK_DEPTH", GL_ATTRIB_STACK_DEPTH, 1},
              {"BLEND_SRC", GL_BLEND_SRC, 1},
              {"BLEND_DST", GL_BLEND_DST, 1},
              {"DEPTH_FUNC", GL_DEPTH_FUNC, 1},
              {"SHADE_MODEL", GL_SHADE_MODEL, 1},
              {"VIEWPORT", GL_VIEWPORT, 4},
              {"COLOR_WRITEMASK", GL_COLOR_WRITEMASK, 4},
              {"LIGHT_MODEL_TWO_SIDE", GL_LIGHT_MODEL_TWO_SIDE, 1},
              {"LIGHT_MODEL_COLOR_CONTROL", GL_LIGHT_MODEL_COLOR_CONTROL, 1}};
  // Each query writes at most four integers into v. Only count of them are kept, named with an
  // index, e.g. VIEWPORT[0] to VIEWPORT[3].
  for (const auto& i : ints) {
    GLint v[4] = {};
    glGetIntegerv(i.what, v);
    for (int k = 0; k < i.count; ++k) add(std::string(i.name) + "[" + std::to_string(k) + "]", v[k]);
  }
  const struct {
    const char* name;
    GLenum what;
    int count;
  } floats[] = {{"POINT_SIZE", GL_POINT_SIZE, 1},           {"LINE_WIDTH", GL_LINE_WIDTH, 1},
                {"CURRENT_COLOR", GL_CURRENT_COLOR, 4},     {"POLYGON_OFFSET_FACTOR", GL_POLYGON_OFFSET_FACTOR, 1},
                {"POLYGON_OFFSET_UNITS", GL_POLYGON_OFFSET_UNITS, 1}, {"MODELVIEW_MATRIX", GL_MODELVIEW_MATRIX, 16},
                {"PROJECTION_MATRIX", GL_PROJECTION_MATRIX, 16}, {"TEXTURE_MATRIX", GL_TEXTURE_MATRIX, 16}};
  // Sixteen floats hold a full matrix; scalar queries keep only v[0].
  for (const auto& f : floats) {
    GLfloat v[16] = {};
    glGetFloatv(f.what, v);
    for (int k = 0; k < f.count; ++k) add(std::string(f.name) + "[" + std::to_string(k) + "]", v[k]);
  }
  GLint env[2] = {};
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env[0]);
  add("TEXTURE_ENV_MODE", env[0]);
  GLfloat color[4];
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
  for (int k = 0; k < 4; ++k) add("TEXTURE_ENV_COLOR[" + std::to_string(k) + "]", color[k]);
  GLfloat scale = 0;
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE, &scale);
  add("RGB_SCALE", scale);
  // These parameters are read from the texture bound to GL_TEXTURE_2D when the state is read.
  GLint compare = 0, filter[2] = {};
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &compare);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter[0]);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter[1]);
  add("TEXTURE_COMPARE_MODE", compare);
  add("TEXTURE_MIN_FILTER", filter[0]);
  add("TEXTURE_MAG_FILTER", filter[1]);
  GLfloat light[4];
  glGetLightfv(GL_LIGHT0, GL_POSITION, light);
  for (int k = 0; k < 4; ++k) add("LIGHT0_POSITION[" + std::to_string(k) + "]", light[k]);
  return s;
}

// ASSERT_EQ returns from the function on a size mismatch, so the loop never indexes past either
// list. Each value must then match within 1e-5, and a failure names what and the value's name.
void ExpectSameState(const GlState& expected, const GlState& actual, const char* what) {
  ASSERT_EQ(expected.values.size(), actual.values.size());
  for (size_t i = 0; i < expected.values.size(); ++i)
    EXPECT_NEAR(actual.values[i].second, expected.values[i].second, 1e-5) << what << ": " << expected.values[i].first;
}

}  // namespace labtest
