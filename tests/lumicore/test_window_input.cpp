// The OpenGL window's lifecycle, its procedure and the polled input state.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lumicore/lumicore.h"
#include "sdl_events.h"

using namespace lumicore;

namespace {

// RecordBox keeps the caption and text of the latest box here, joined by '|', and answers each
// call with g_box_answer, which is IDNO until a test sets it.
std::string g_box;  // caption|text of the last message box
int g_box_answer = IDNO;
// Installed in SetUpTestSuite before CreateOGLWindow, so a box raised while the window is made
// already reaches it; the box type is ignored.
int RecordBox(LPCSTR text, LPCSTR caption, UINT) {
  g_box = std::string(caption) + "|" + text;
  return g_box_answer;
}

// One window for the whole program, as the library allows.
class Window : public ::testing::Test {
 protected:
  // Runs once before the suite's first test; the window it makes stays for every test, so they all
  // share its handles, context and the library's globals.
  static void SetUpTestSuite() {
    PlatformSetMessageBoxHook(RecordBox);
    PlatformSetSwapInterval(0);
    OGLWindowSetting(Arrow, "", Generic, "");
    ASSERT_TRUE(CreateOGLWindow("Creazione di ombre tramite texture", 800, 600, 32, false));
  }
  // Each test starts from the same input state whatever ran before: keys released, no rotation,
  // depth or anchors, no button or free look, factor 2, Active set. The queue is emptied last so
  // that a message an earlier test left posted, such as a WM_QUIT or WM_CHAR, is not handled in
  // this one.
  void SetUp() override {
    for (BOOL& k : SetKey) k = 0;
    XRot = YRot = Depth = 0;
    XCoord = YCoord = ZCoord = 0;
    LeftMouseDown = RightMouseDown = MouseFree = false;
    MSpeed = 2;
    Active = true;
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    }
  }
  // Calls the window procedure directly instead of posting, so the message is handled before Send
  // returns and its effect can be checked on the next line.
  static LRESULT Send(UINT message, WPARAM w = 0, LPARAM l = 0) { return GLWndProc(HWindow, message, w, l); }
};

TEST_F(Window, WindowedCreation) {
  EXPECT_NE(HWindow, 0u);
  EXPECT_NE(DCWindow, 0u);
  EXPECT_NE(RCWindow, 0u);
  EXPECT_EQ(Width, 800);
  EXPECT_EQ(Height, 600);
  EXPECT_EQ(Bits, 32);
  EXPECT_FALSE(FullScreen);
  RECT client;
  ASSERT_TRUE(GetClientRect(HWindow, &client));
  EXPECT_EQ(client.right, 800) << "the drawing area is 800 by 600";
  EXPECT_EQ(client.bottom, 600);
  RECT outer;
  ASSERT_TRUE(GetWindowRect(HWindow, &outer));
  EXPECT_EQ(outer.left, -3) << "the drawing area starts at the screen origin";
  EXPECT_EQ(outer.top, -19);
  ASSERT_NE(glGetString(GL_VERSION), nullptr) << "the context is current";
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 800);
  GLint depth_bits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
  EXPECT_GE(depth_bits, 16);
  EXPECT_TRUE(SwapBuffers(DCWindow));
  // The GL window's class uses GLWndProc and the arrow cursor chosen by OGLWindowSetting(Arrow,
  // ...); the image button's class has no background brush.
  WNDCLASSEXA info;
  ASSERT_TRUE(GetClassInfoExA(0, "GLWindow", &info));
  EXPECT_EQ(info.lpfnWndProc, &GLWndProc);
  EXPECT_EQ(info.hCursor, LoadCursorA(0, IDC_ARROW));
  ASSERT_TRUE(GetClassInfoExA(0, "IMAGEBUTTON", &info));
  EXPECT_EQ(info.lpfnWndProc, &HoverButtonHandler);
  EXPECT_EQ(info.hbrBackground, GetStockObject(NULL_BRUSH));
  EXPECT_EQ(WindowClassEx.lpfnWndProc, &HoverButtonHandler);
}

// WM_KEYDOWN stores ~0 in the key's entry, WM_KEYUP clears it, and SetGLKey only reads. VK_NUMPAD1
// is 0x61, the code of 'a', so the keypad key and lower-case a share one entry while 'A', 0x41, is
// another.
TEST_F(Window, KeysAreHeldUntilReleased) {
  Send(WM_KEYDOWN, '3');
  EXPECT_TRUE(SetGLKey('3'));
  EXPECT_TRUE(SetGLKey('3')) << "reading a key does not consume it";
  EXPECT_EQ(SetKey['3'], ~BOOL(0)) << "held is all bits set";
  Send(WM_KEYUP, '3');
  EXPECT_FALSE(SetGLKey('3'));
  Send(WM_KEYDOWN, VK_NUMPAD1);
  EXPECT_TRUE(SetGLKey('a')) << "lower-case a is the keypad's 1";
  EXPECT_FALSE(SetGLKey('A'));
  Send(WM_SYSKEYDOWN, '2');
  EXPECT_FALSE(SetGLKey('2')) << "keys with Alt never reach the table";
  // Free look is set by hand so that the release of an unrelated key, Q, is seen to clear it.
  MouseFree = true;
  Send(WM_KEYUP, 'Q');
  EXPECT_FALSE(MouseFree) << "any key release ends free look";
}

// A key held while the window loses the focus no longer reads as held: its
// release will reach another window. Pressed again here, it is held again.
TEST_F(Window, KeysHeldWhenTheFocusLeavesReadAsReleased) {
  const Uint32 id = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  ASSERT_NE(id, 0u);
  // Each push adds one SDL event, then calls SetGLMsg while a message waits, at most 10 times:
  // each call handles one message, and a key press also brings a WM_CHAR. PM_NOREMOVE only tests
  // the queue; SetGLMsg takes the message.
  auto push = [id](Uint32 type, Uint8 window_event) {
    sdlevent::Push(type == SDL_WINDOWEVENT ? sdlevent::Window(id, window_event)
                                           : sdlevent::Key(id, SDL_SCANCODE_3, type == SDL_KEYDOWN));
    MSG m;
    for (int i = 0; i < 10 && PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE); ++i) SetGLMsg();
  };
  push(SDL_KEYDOWN, 0);
  EXPECT_TRUE(SetGLKey('3'));
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(SetGLKey('3')) << "still held after the focus left";
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  push(SDL_KEYDOWN, 0);
  EXPECT_TRUE(SetGLKey('3'));
  push(SDL_KEYUP, 0);
  EXPECT_FALSE(SetGLKey('3'));
}

TEST_F(Window, KeyCodesOutsideTheTableAreIgnored) {
  // -1 and -100000 wrap to the largest WPARAM values, KEY_TABLE_SIZE is the first index past the
  // table, and 1 << 40 has only zeros in its low 32 bits, so it must not land on entry 0.
  const WPARAM codes[] = {-1, -100000, KEY_TABLE_SIZE, 100000, WPARAM(1) << 40};
  BOOL before[KEY_TABLE_SIZE];
  std::copy(SetKey, SetKey + KEY_TABLE_SIZE, before);
  for (WPARAM code : codes) {
    Send(WM_KEYDOWN, code);
    Send(WM_KEYUP, code);
  }
  EXPECT_TRUE(std::equal(SetKey, SetKey + KEY_TABLE_SIZE, before));
  Send(WM_KEYDOWN, 500);
  EXPECT_NE(SetKey[500], 0) << "500 is the table's last entry";
}

// Escape clears Active and posts WM_QUIT while the window survives; that WM_QUIT is removed, then
// another is posted to see SetGLMsg handle one without touching Active.
TEST_F(Window, EscapeEndsTheRunButKeepsTheWindow) {
  MSG m;
  Send(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_FALSE(Active);
  EXPECT_TRUE(IsWindow(HWindow));
  ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  // Active is set again by hand; otherwise the last check could not tell whether the WM_QUIT
  // cleared it.
  Active = true;
  PostQuitMessage(0);
  SetGLMsg();
  EXPECT_TRUE(Active) << "a WM_QUIT ends nothing";
}

// Each row is a message, the position it carries and the view after it. From (100,100) to
// (110,130) the left drag adds dy 30 to XRot and dx 10 to YRot; on to (-20,-5) it adds -135 and
// -130, giving -105 and -120, so positions below zero must read as signed. The right drag from
// (50,50) to (50,60) moves Depth by -0.2 a pixel, giving -2.
TEST_F(Window, DragsTurnAndMoveTheView) {
  struct Step {
    UINT message;
    int x, y;
    float xrot, yrot, depth;
  };
  // With factor 2 one pixel is a degree, and a right-drag pixel 0.2 units.
  const Step steps[] = {
      {WM_LBUTTONDOWN, 100, 100, 0, 0, 0},
      {WM_MOUSEMOVE, 110, 130, 30, 10, 0},
      {WM_MOUSEMOVE, -20, -5, -105, -120, 0},  // past the window's corner
      {WM_LBUTTONUP, 0, 0, -105, -120, 0},
      {WM_MOUSEMOVE, 300, 300, -105, -120, 0},
      {WM_RBUTTONDOWN, 50, 50, -105, -120, 0},
      {WM_MOUSEMOVE, 50, 60, -105, -120, -2},
      {WM_LBUTTONDOWN, 50, 60, -105, -120, -2},
      {WM_MOUSEMOVE, 52, 50, -115, -118, 0},  // both buttons: turn and move
      {WM_RBUTTONUP, 52, 50, -115, -118, 0},
      {WM_LBUTTONUP, 52, 50, -115, -118, 0},
  };
  for (const Step& s : steps) {
    Send(s.message, 0, MAKELPARAM(s.x, s.y));
    // The trace is set before the checks, so a failure names the message in hex and its position.
    SCOPED_TRACE(testing::Message() << std::hex << s.message << std::dec << " " << s.x << "," << s.y);
    EXPECT_FLOAT_EQ(XRot, s.xrot);
    EXPECT_FLOAT_EQ(YRot, s.yrot);
    EXPECT_NEAR(Depth, s.depth, 1e-5);
  }
  EXPECT_EQ(XCoord, 0) << "the left anchor resets at the release";
  EXPECT_EQ(ZCoord, 50) << "the right anchor stays";
  EXPECT_FALSE(LeftMouseDown || RightMouseDown);

  // With factor 0 a left drag from (0,0) to (40,40) leaves XRot at -115 while the anchor XCoord
  // still follows the cursor.
  MSpeed = 0;
  Send(WM_LBUTTONDOWN, 0, MAKELPARAM(0, 0));
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));
  EXPECT_FLOAT_EQ(XRot, -115) << "before any SetGLMouseMove only the anchors move";
  EXPECT_EQ(XCoord, 40);
  Send(WM_LBUTTONUP, 0, 0);
}

// Free look turns by the cursor's offset from the window's centre, not by a drag: 50 pixels right
// gives 50 / 100 * 2 = 1 degree of heading a move, 40 after 40 moves, while 900 below would push
// the pitch far past 60.
TEST_F(Window, FreeLookClampsThePitch) {
  MouseFree = true;
  SDL_Event e;
  for (int i = 0; i < 40; ++i) {
    SetCursorPos(Width / 2 + 50, Height / 2 + 900);
    Send(WM_MOUSEMOVE, 0, 0);
  }
  EXPECT_FLOAT_EQ(YRot, 60) << "the pitch stays within 60 degrees";
  EXPECT_NEAR(XRot, 40 * 50 / 100.0 * 2, 1e-3) << "the heading is unbounded";
  Send(WM_RBUTTONDOWN, 0, MAKELPARAM(0, 0));
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(0, 100));
  EXPECT_FLOAT_EQ(Depth, 0) << "no right-drag distance in free look";
  Send(WM_RBUTTONUP, 0, 0);
  // Polls away SDL events the cursor moves left queued, so that none reaches a later test.
  while (SDL_PollEvent(&e)) {
  }
}

// The first call meets an empty queue and must return; then the three posted key-downs take one
// call each, in order.
TEST_F(Window, SetGLMsgHandlesOneMessageAndNeverWaits) {
  SetGLMsg();
  for (int i = 0; i < 3; ++i) PostMessageA(HWindow, WM_KEYDOWN, '1' + i, 0);
  SetGLMsg();
  EXPECT_TRUE(SetGLKey('1'));
  EXPECT_FALSE(SetGLKey('2')) << "one message per call";
  SetGLMsg();
  SetGLMsg();
  EXPECT_TRUE(SetGLKey('3'));
  // Posted WM_CHARs from TranslateMessage follow; the queue then runs dry.
  for (int i = 0; i < 10; ++i) SetGLMsg();
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE));
  // A call on the empty queue must still return.
  SetGLMsg();
}

// Where the view transform takes a point, against rotations worked out here.
TEST_F(Window, MouseViewTransform) {
  // The expected points are worked out in doubles: for GL_M0 the point turns by YRot about y, then
  // XRot about x, then moves Depth = 5 along -z; GL_MX turns about z by 60 then x by 30 and moves
  // along -y; GL_MY turns about y by 60 then z by -30 and moves along -x; GL_MZ turns about x by
  // 60 then y by 30 and moves along -z.
  XRot = 30;
  YRot = 60;
  Depth = 5;
  const float p[3] = {1, 2, 3};
  const double a = 30 * M_PI / 180, b = 60 * M_PI / 180;
  auto rx = [](double t, const double v[3], double out[3]) {
    out[0] = v[0];
    out[1] = std::cos(t) * v[1] - std::sin(t) * v[2];
    out[2] = std::sin(t) * v[1] + std::cos(t) * v[2];
  };
  auto ry = [](double t, const double v[3], double out[3]) {
    out[0] = std::cos(t) * v[0] + std::sin(t) * v[2];
    out[1] = v[1];
    out[2] = -std::sin(t) * v[0] + std::cos(t) * v[2];
  };
  auto rz = [](double t, const double v[3], double out[3]) {
    out[0] = std::cos(t) * v[0] - std::sin(t) * v[1];
    out[1] = std::sin(t) * v[0] + std::cos(t) * v[1];
    out[2] = v[2];
  };
  const double v[3] = {p[0], p[1], p[2]};
  double t1[3], t2[3];
  struct Case {
    int xyz;
    double expect[3];
  } cases[4];
  ry(b, v, t1), rx(a, t1, t2);
  cases[0] = {GL_M0, {t2[0], t2[1], t2[2] - 5}};
  rz(b, v, t1), rx(a, t1, t2);
  cases[1] = {GL_MX, {t2[0], t2[1] - 5, t2[2]}};
  ry(b, v, t1), rz(-a, t1, t2);
  cases[2] = {GL_MY, {t2[0] - 5, t2[1], t2[2]}};
  rx(b, v, t1), ry(a, t1, t2);
  cases[3] = {GL_MZ, {t2[0], t2[1], t2[2] - 5}};
  for (const Case& c : cases) {
    // Each case starts from the identity, so the matrix holds only what SetGLMouseMove applied;
    // its second argument becomes MSpeed.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    SetGLMouseMove(c.xyz, 3);
    EXPECT_EQ(MSpeed, 3);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // OpenGL stores the matrix by columns: row i of M times (p, 1) is m[i]*p0 + m[4+i]*p1 +
    // m[8+i]*p2 + m[12+i].
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(m[i] * p[0] + m[4 + i] * p[1] + m[8 + i] * p[2] + m[12 + i], c.expect[i], 1e-4)
          << "XYZ " << c.xyz << " component " << i;
  }
  glLoadIdentity();
  SetGLMouseMove(7, 4);
  EXPECT_EQ(MSpeed, 4);
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  // i % 5 == 0 picks the diagonal, entries 0, 5, 10 and 15, of the 4 by 4 identity.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << "other values only set the speed";
}

// MaxStatusItem is set far past MAX_STATUS_ITEMS, with every StatusItem up to that bound filled as
// 10 * i; the bar is made as the window's child, destroyed afterwards, and a null parent yields no
// bar.
TEST_F(Window, StatusBarPartsAreClamped) {
  MaxStatusItem = 99;
  for (int i = 1; i <= MAX_STATUS_ITEMS; ++i) StatusItem[i] = 10 * i;
  HWND bar = CreateStatusBar(HWindow);
  ASSERT_NE(bar, 0u);
  EXPECT_STREQ(FileName, "Percorso file");
  EXPECT_EQ(Edges[MAX_STATUS_ITEMS], 200);
  EXPECT_EQ(GetParent(bar), HWindow);
  EXPECT_EQ(GetDlgCtrlID(bar), 30482);
  DestroyWindow(bar);
  EXPECT_EQ(CreateStatusBar(0), 0u);
}

// The teardown, then what comes after it, in a process of its own so that it
// runs after the window's other uses whatever order the tests run in. Each
// check prints its finding; the line must read as every one holding.
TEST(WindowTeardownDeathTest, IsSafeTwice) {
  // The threadsafe style starts the child by running the test binary again for this test alone, so
  // the child makes its own window and never meets the suite's.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child makes, uses and deletes the window, prints its findings, deletes it a second time
  // and swaps again; exit code 3 marks a failed creation, which the expected code 0 rejects.
  EXPECT_EXIT(
      {
        PlatformSetMessageBoxHook(RecordBox);
        PlatformSetSwapInterval(0);
        OGLWindowSetting(Arrow, "", Generic, "");
        if (!CreateOGLWindow("Creazione di ombre tramite texture", 800, 600, 32, false)) std::exit(3);
        const bool used = SwapBuffers(DCWindow);
        DeleteOGLWindow();
        // DestroyWindow delivers WM_DESTROY, which clears Active.
        std::fprintf(stderr, "used %d active %d window %d context %d", int(used), int(Active),
                     int(IsWindow(HWindow) != FALSE), int(SDL_GL_GetCurrentContext() != nullptr));
        DeleteOGLWindow();
        std::fprintf(stderr, " swap after %d\n", int(SwapBuffers(DCWindow) != FALSE));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "used 1 active 0 window 0 context 0 swap after 0\n");
}

// Every creation failure says its message once, in its box or, where no box
// can be shown, on stderr, then the platform's reason in one line, and ends
// the program with status 1.
int PrintBox(LPCSTR text, LPCSTR caption, UINT type) {
  // The cases below expect type 0 and caption Error, so this line reads "box 0: Error|" and the
  // message.
  std::fprintf(stderr, "box %u: %s|%s\n", type, caption, text);
  return IDOK;
}

// Each case runs twice, each time in a child of its own: once with PrintBox hooked, and once with
// no hook and no display, where the message reaches stderr after "Error: ". Either way the next
// line must hold a prefix without a colon, the fixed phrase and the case's reason, and end the
// output.
TEST(WindowDeathTest, FatalCreationErrors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    void (*run)();
    const char* message;
    const char* reason;  // a regular expression
  };
  const Case cases[] = {
      {"second window",
       [] {
         // The first call makes the window and registers its class; the second fails on
         // registering it again.
         CreateOGLWindow("a", 64, 64, 32, false);
         CreateOGLWindow("b", 64, 64, 32, false);
       },
       "Errore di registro per la rispettiva applicazione!", "the window class is already registered \\(error 1410\\)"},
      {"no window", [] { CreateOGLWindow("a", 0, 600, 32, false); },
       "Impossibile creare la finestra per la rispettiva applicazione!", "a parameter is not valid \\(error 87\\)"},
      {"no context",
       [] {
         // No GL of this version exists, so no context can be made.
         SDL_InitSubSystem(SDL_INIT_VIDEO);
         // Video is started before the attribute is set, so the request for version 9 is in place
         // when CreateOGLWindow makes the context.
         SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 9);
         CreateOGLWindow("a", 64, 64, 32, false);
       },
       "la rispettiva applicazione non è stata inizilizata!",
       "the request is not supported: .*context.* \\(error 50\\)"},
  };
  for (const Case& c : cases) {
    for (const bool box : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (box ? ", in a box" : ", with no box to show"));
      // The message goes into the regular expression as it stands, anchored to the output's start.
      const std::string said = box ? std::string("^box 0: Error\\|") + c.message : std::string("^Error: ") + c.message;
      EXPECT_EXIT(
          {
            // No display to show a box on but the offscreen one, which has
            // none, and no helper program (zenity) that SDL could show one
            // with instead.
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("PATH", "", 1);
            if (box) PlatformSetMessageBoxHook(PrintBox);
            c.run();
          },
          ::testing::ExitedWithCode(1), said + "\n[^:\n]+: the window could not be made: " + c.reason + "\n$");
    }
  }
}

}  // namespace
