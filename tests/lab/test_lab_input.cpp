// The lab's input, headless: taps faster than frames each act once, held
// keys do not repeat their control, Shift with the arrows moves the light by
// hand, N steps only a held light, the middle button probes, and the panel
// says what a hovered button does and shows what is on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input.h"
#include "internal.h"
#include "lab.h"
#include "lab_fixture.h"
#include "panel.h"
#include "probe.h"
#include "sdl_events.h"
#include "status.h"
#include "umbrafield.h"

using namespace lumicore;
using namespace umbrafield;

namespace {

class LabInput : public labtest::LabTest {
 protected:
  // The pixels of a control's button as the swap draws it over the picture.
  static std::vector<unsigned char> FaceOf(lab::Control control);
};

Uint32 WindowId() { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }

void Tap(SDL_Scancode key, Uint16 mod = 0) {
  ASSERT_TRUE(sdlevent::Push(sdlevent::Key(WindowId(), key, true, mod)));
  ASSERT_TRUE(sdlevent::Push(sdlevent::Key(WindowId(), key, false, mod)));
}

TEST_F(LabInput, TapsFasterThanFramesEachActOnceInOrder) {
  DrainMessages();
  // Five taps of O and two of Z, all queued before one frame.
  for (SDL_Scancode key : {SDL_SCANCODE_O, SDL_SCANCODE_Z, SDL_SCANCODE_O, SDL_SCANCODE_O, SDL_SCANCODE_Z,
                           SDL_SCANCODE_O, SDL_SCANCODE_O})
    Tap(key);
  // And the strength: 3 then 1, both released before the frame reads keys.
  Tap(SDL_SCANCODE_3);
  Tap(SDL_SCANCODE_1);
  Passes(1);
  EXPECT_EQ(lab::Current().offset, 2.0f) << "4, then five steps: 8, 16, 0, 1, 2";
  EXPECT_EQ(lab::Current().zoom, 1.0f) << "2.56, then two steps: 4, 1";
  EXPECT_EQ(SelectTypeShadow, SHADOW_TEXTURE_SOFTH) << "the last tap wins";
  // A burst of 200 taps of S: an even number of the four Sizes comes round.
  for (int i = 0; i < 200; ++i) Tap(SDL_SCANCODE_S);
  Passes(1);
  EXPECT_EQ(lab::Current().size, kShadowSize);
  Tap(SDL_SCANCODE_S);
  Passes(1);
  EXPECT_EQ(lab::Current().size, 1024) << "one more tap, one more step";
}

TEST_F(LabInput, AHeldKeyActsOnceWhateverItsRepeats) {
  DrainMessages();
  SDL_Event down = sdlevent::Key(WindowId(), SDL_SCANCODE_F, true);
  ASSERT_TRUE(sdlevent::Push(down));
  down.key.repeat = 1;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(sdlevent::Push(down));
  Passes(1);
  EXPECT_TRUE(lab::Current().nearest) << "one press: one toggle";
  ASSERT_TRUE(sdlevent::Push(sdlevent::Key(WindowId(), SDL_SCANCODE_F, false)));
  Passes(2);
  EXPECT_TRUE(lab::Current().nearest);
}

TEST_F(LabInput, ShiftWithTheArrowsMovesTheLightByHand) {
  RewindTo(60);
  DrainMessages();
  Passes(1);
  const float anim = Anim;
  ASSERT_TRUE(sdlevent::Push(sdlevent::Key(WindowId(), SDL_SCANCODE_LSHIFT, true)));
  // Right three times, two of them the key's repeats: each turns the light.
  SDL_Event right = sdlevent::Key(WindowId(), SDL_SCANCODE_RIGHT, true, KMOD_LSHIFT);
  ASSERT_TRUE(sdlevent::Push(right));
  right.key.repeat = 1;
  ASSERT_TRUE(sdlevent::Push(right));
  ASSERT_TRUE(sdlevent::Push(right));
  ASSERT_TRUE(sdlevent::Push(sdlevent::Key(WindowId(), SDL_SCANCODE_RIGHT, false, KMOD_LSHIFT)));
  Tap(SDL_SCANCODE_UP, KMOD_LSHIFT);
  Tap(SDL_SCANCODE_UP, KMOD_LSHIFT);
  Tap(SDL_SCANCODE_LEFT, KMOD_LSHIFT);
  Passes(1);
  EXPECT_TRUE(lab::Current().paused) << "the light held to be moved";
  EXPECT_FLOAT_EQ(Anim, anim - 2 * lab::kLightTurn) << "three turns on, one back";
  EXPECT_EQ(lab::Current().light_height, kLightHeight + 2 * lab::kLightRise);
  // Where the light now stands, for the lighting and, a frame on, the depth pass.
  Passes(1);
  const double expected[3] = {-kLightRadius * std::cos(double(Anim)), kLightHeight + 2 * lab::kLightRise,
                              kLightRadius * std::sin(double(Anim))};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(LightPosition[i], expected[i], 1e-4);
  char where[64];
  std::snprintf(where, sizeof where, "light paused at %.1f, %.1f, %.1f", expected[0], expected[1], expected[2]);
  EXPECT_NE(lab::StatusLine().find(where), std::string::npos) << lab::StatusLine();
  // Held at its limits.
  for (int i = 0; i < 100; ++i) Tap(SDL_SCANCODE_DOWN, KMOD_LSHIFT);
  Passes(1);
  EXPECT_EQ(lab::Current().light_height, lab::kLightLowest);
  // The arrows alone move nothing.
  ASSERT_TRUE(sdlevent::Push(sdlevent::Key(WindowId(), SDL_SCANCODE_LSHIFT, false)));
  const float held = Anim;
  Tap(SDL_SCANCODE_RIGHT);
  Tap(SDL_SCANCODE_UP);
  Passes(1);
  EXPECT_EQ(Anim, held);
  EXPECT_EQ(lab::Current().light_height, lab::kLightLowest);
}

TEST_F(LabInput, NStepsOnlyAHeldLight) {
  RewindTo(20);
  DrainMessages();
  Passes(1);
  float before = Anim;
  Tap(SDL_SCANCODE_N);
  Passes(1);
  EXPECT_FALSE(lab::Current().paused) << "a running light keeps running";
  EXPECT_FLOAT_EQ(Anim, before - kLightStep) << "one frame's step, no more";
  Tap(SDL_SCANCODE_P);
  Passes(2);
  before = Anim;
  Tap(SDL_SCANCODE_N);
  Passes(2);
  EXPECT_FLOAT_EQ(Anim, before - kLightStep) << "a held light: one step a press";
}

TEST_F(LabInput, TheMiddleButtonProbesThePointUnderIt) {
  RewindTo(60);
  DrainMessages();
  // Under the middle of the drawing area lies the world.
  const int x = Width / 2, y = Height / 2;
  ASSERT_TRUE(sdlevent::Push(sdlevent::Button(WindowId(), SDL_BUTTON_MIDDLE, true, x, y)));
  ASSERT_TRUE(sdlevent::Push(sdlevent::Button(WindowId(), SDL_BUTTON_MIDDLE, false, x, y)));
  Passes(1);
  const lab::ProbeFigures* f = lab::CurrentProbe();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(lab::StatusTexts().size(), 1u) << "the figures take the bar";
  EXPECT_EQ(lab::StatusTexts()[0], lab::ProbeText(*f, false));
  EXPECT_EQ(lab::StatusLine(), "status: " + lab::ProbeText(*f, false));
  // On the sky, the probe ends and the settings come back.
  ASSERT_TRUE(sdlevent::Push(sdlevent::Button(WindowId(), SDL_BUTTON_MIDDLE, true, Width - 2, 2)));
  Passes(1);
  EXPECT_EQ(lab::CurrentProbe(), nullptr);
  EXPECT_GT(lab::StatusTexts().size(), 5u);
}

TEST_F(LabInput, AHoveredButtonSaysWhatItDoes) {
  DrainMessages();
  const HWND offset = lab::ButtonOf(lab::Control::kOffset);
  ASSERT_NE(offset, 0u);
  RECT r{};
  GetClientRect(offset, &r);
  SendMessageA(offset, WM_MOUSEMOVE, 0, MAKELPARAM(r.right / 2, r.bottom / 2));
  Passes(1);
  const std::string help = "O: next polygon offset factor of the depth pass: 0, 1, 2, 4 (the demo's), 8, 16";
  ASSERT_EQ(lab::StatusTexts().size(), 1u);
  EXPECT_EQ(lab::StatusTexts()[0], help);
  EXPECT_EQ(lab::StatusLine(), "status: " + help);
  // Off the button's shape (its corner lies outside it), the settings again.
  SendMessageA(offset, WM_MOUSEMOVE, 0, MAKELPARAM(-5, -5));
  Passes(1);
  EXPECT_GT(lab::StatusTexts().size(), 5u);
}

std::vector<unsigned char> g_face;
lab::Control g_faced;
void KeepFace() {
  platform::ComposeChildren(HWindow);
  RECT r{}, client{};
  const HWND button = lab::ButtonOf(g_faced);
  GetWindowRect(button, &r);
  const POINT origin = platform::ClientOriginOnScreen(HWindow);
  GetClientRect(HWindow, &client);
  const int w = int(r.right - r.left), h = int(r.bottom - r.top);
  g_face.assign(size_t(w) * h * 3, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(int(r.left - origin.x), int(client.bottom - (r.bottom - origin.y)), w, h, GL_RGB, GL_UNSIGNED_BYTE,
               g_face.data());
}
std::vector<unsigned char> LabInput::FaceOf(lab::Control control) {
  g_faced = control;
  Passes(1, KeepFace);
  return g_face;
}

TEST_F(LabInput, ButtonsShowWhatIsOn) {
  DrainMessages();
  struct Case {
    lab::Control control;
    void (*turn_on)();
    void (*turn_off)();
  };
  const Case cases[] = {
      {lab::Control::kDepthView, [] { lab::Apply(lab::Control::kDepthView); },
       [] { lab::Apply(lab::Control::kDepthView); }},
      {lab::Control::kDark, [] { lab::Apply(lab::Control::kDark); }, [] { lab::Apply(lab::Control::kSoft); }},
      {lab::Control::kPause, [] { lab::Apply(lab::Control::kPause); }, [] { lab::Apply(lab::Control::kPause); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(lab::kControls[int(c.control)].name);
    const HWND button = lab::ButtonOf(c.control);
    const HANDLE pressed = GetPropA(button, IMAGEBUTTON_PRESSED_PROP);
    const std::vector<unsigned char> off = FaceOf(c.control);
    ASSERT_FALSE(off.empty());
    c.turn_on();
    const std::vector<unsigned char> on = FaceOf(c.control);
    EXPECT_EQ(GetPropA(button, IMAGEBUTTON_NORMAL_PROP), pressed) << "the pressed face in the normal one's place";
    EXPECT_NE(on, off) << "it looks other than when off";
    c.turn_off();
    EXPECT_EQ(FaceOf(c.control), off) << "its own face again";
  }
}

}  // namespace
