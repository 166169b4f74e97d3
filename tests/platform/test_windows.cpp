// The window and message model of the platform layer, without GL.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <string>
#include <vector>

#include "internal.h"
#include "platform/win32.h"
#include "sdl_events.h"

namespace {

// One call of Recorder as it arrived. g_log keeps these in call order, so a test can check which
// window heard what, and when.
struct Received {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Cleared by the fixture before and after each test, and by tests that want to look only at what
// follows.
std::vector<Received> g_log;

// Logs before DefWindowProcA acts, so a default reaction (WM_CLOSE leading to WM_DESTROY,
// WM_RBUTTONUP leading to WM_CONTEXTMENU) shows up after the message that caused it.
LRESULT Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  g_log.push_back({hwnd, message, wParam, lParam});
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Never calls DefWindowProcA, so any result SendMessageA or DispatchMessageA gives for this class
// comes from this procedure alone.
LRESULT Answer42(HWND, UINT message, WPARAM, LPARAM) { return message == WM_USER ? 42 : 0; }

// Keeps the order of g_log. A hwnd of 0 means every window.
std::vector<UINT> Messages(HWND hwnd = 0) {
  std::vector<UINT> out;
  for (const Received& r : g_log)
    if (!hwnd || r.hwnd == hwnd) out.push_back(r.message);
  return out;
}

// Looks the class up first because classes outlive each test and a second RegisterClassA fails.
// ASSERT_NE ends only this helper on failure, not the test that called it.
void RegisterOnce(const char* name, WNDPROC proc) {
  WNDCLASSEXA info;
  if (GetClassInfoExA(0, name, &info)) return;
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  ASSERT_NE(RegisterClassA(&wc), 0u);
}

// Takes every waiting message out of the queue (paint requests validated).
std::vector<MSG> Drain() {
  std::vector<MSG> out;
  MSG m;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    out.push_back(m);
    // BeginPaint and EndPaint validate the window; without them the same WM_PAINT would come back
    // and the loop would never end.
    if (m.message == WM_PAINT) {
      PAINTSTRUCT ps;
      BeginPaint(m.hwnd, &ps);
      EndPaint(m.hwnd, &ps);
    }
  }
  return out;
}

class Platform : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterOnce("Recorder", Recorder);
    RegisterOnce("Answer42", Answer42);
    g_log.clear();
  }
  // Only the windows from Top are destroyed here, since children go with their parents. Draining
  // keeps one test's queued messages and paints from reaching the next.
  void TearDown() override {
    for (HWND h : made_) DestroyWindow(h);
    ReleaseCapture();
    Drain();
    g_log.clear();
  }
  // Recorded in made_ for TearDown; Child is not, because a child dies with its parent.
  HWND Top(DWORD style = WS_POPUP | WS_VISIBLE) {
    HWND h = CreateWindowExA(0, "Recorder", "top", style, CW_USEDEFAULT, CW_USEDEFAULT, 320, 240, 0, 0, 0,
                             nullptr);
    made_.push_back(h);
    return h;
  }
  // The id travels in the HMENU slot and is what GetDlgCtrlID returns; 7 is the default.
  HWND Child(HWND parent, int x, int y, int w, int h, int id = 7) {
    return CreateWindowExA(0, "Recorder", "child", WS_CHILD | WS_VISIBLE, x, y, w, h, parent, HMENU(id), 0,
                           nullptr);
  }
  std::vector<HWND> made_;
};

TEST_F(Platform, ClassRegistration) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Recorder;
  // Three refusals: a name that differs only in case, no name, and no procedure.
  wc.lpszClassName = "RECORDER";  // names compare without case
  EXPECT_EQ(RegisterClassA(&wc), 0u);
  wc.lpszClassName = nullptr;
  EXPECT_EQ(RegisterClassA(&wc), 0u);
  wc.lpszClassName = "NoProc";
  wc.lpfnWndProc = nullptr;
  EXPECT_EQ(RegisterClassA(&wc), 0u);

  WNDCLASSEXA ex{};
  // A record size of 12 is refused even though the rest of the record is valid.
  ex.cbSize = 12;
  ex.lpfnWndProc = Recorder;
  ex.lpszClassName = "Extended";
  EXPECT_EQ(RegisterClassExA(&ex), 0u) << "a wrong record size is refused";
  ex.cbSize = 48;
  ex.hbrBackground = GetStockObject(NULL_BRUSH);
  // Guarded because Extended outlives the test. If GetClassInfoExA finds it, ex is refilled from
  // the class and registration is skipped.
  if (!GetClassInfoExA(0, "Extended", &ex)) {
    EXPECT_NE(RegisterClassExA(&ex), 0u);
  }
  WNDCLASSEXA info{};
  // The lookup ignores case, as registration does.
  ASSERT_TRUE(GetClassInfoExA(0, "extended", &info));
  EXPECT_EQ(info.lpfnWndProc, &Recorder);
  EXPECT_EQ(info.hbrBackground, GetStockObject(NULL_BRUSH));
  EXPECT_FALSE(GetClassInfoExA(0, "NoSuchClass", &info));
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr), 0u);
}

TEST_F(Platform, CreationAndDestructionMessages) {
  HWND top = Top();
  ASSERT_NE(top, 0u);
  // Only WM_CREATE is logged, so creation sends this procedure nothing else.
  ASSERT_EQ(Messages(top), std::vector<UINT>{WM_CREATE}) << "WM_CREATE arrives during CreateWindowExA";
  HWND child = Child(top, 5, 6, 20, 10);
  ASSERT_NE(child, 0u);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetDlgCtrlID(child), 7);
  // A top-level window has no id, so it reads 0.
  EXPECT_EQ(GetDlgCtrlID(top), 0);
  // Cleared so the log holds only what DestroyWindow sends.
  g_log.clear();
  EXPECT_TRUE(DestroyWindow(top));
  std::vector<HWND> order;
  for (const Received& r : g_log)
    if (r.message == WM_DESTROY) order.push_back(r.hwnd);
  EXPECT_EQ(order, (std::vector<HWND>{top, child})) << "the parent hears WM_DESTROY before its children";
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(DestroyWindow(top)) << "a second destroy fails";
}

TEST_F(Platform, StaleAndForeignHandlesFail) {
  HWND top = Top();
  HWND child = Child(top, 0, 0, 4, 4);
  DestroyWindow(child);
  // The new window may take the slot child freed, but its handle must differ so that child's
  // handle stays dead.
  HWND again = Child(top, 0, 0, 4, 4);
  EXPECT_NE(again, child) << "a reused slot gets a new handle";
  RECT r;
  PAINTSTRUCT ps;
  MSG m{};
  m.hwnd = child;
  m.message = WM_USER;
  // Three kinds of bad handle: destroyed, never issued, and a GDI object's, which the window table
  // refuses by its kind bits.
  const HWND bad[] = {child, 0x12345678u, GetStockObject(NULL_BRUSH)};
  for (HWND h : bad) {
    SCOPED_TRACE(h);
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    EXPECT_FALSE(UpdateWindow(h));
    EXPECT_FALSE(DestroyWindow(h));
    EXPECT_FALSE(GetWindowRect(h, &r));
    EXPECT_FALSE(MoveWindow(h, 0, 0, 1, 1, TRUE));
    EXPECT_FALSE(InvalidateRect(h, nullptr, FALSE));
    EXPECT_EQ(SetWindowRgn(h, 0, FALSE), 0);
    EXPECT_FALSE(SetPropA(h, "X", 1));
    EXPECT_EQ(GetPropA(h, "X"), 0u);
    EXPECT_EQ(GetParent(h), 0u);
    EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageA(h, WM_USER, 0, 0));
    EXPECT_EQ(BeginPaint(h, &ps), 0u);
    EXPECT_EQ(GetDC(h), 0u);
    EXPECT_EQ(ReleaseDC(h, 0), 0);
    EXPECT_EQ(SetCapture(h), 0u);
    EXPECT_EQ(DispatchMessageA(&m), 0);
    EXPECT_EQ(CreateWindowExA(0, "Recorder", "", WS_CHILD, 0, 0, 1, 1, h, 0, 0, nullptr), 0u);
  }
  // The reverse holds too: the GDI and GL tables refuse a window's handle.
  EXPECT_FALSE(DeleteObject(top)) << "a window handle is no GDI object";
  EXPECT_FALSE(wglDeleteContext(top));
  EXPECT_FALSE(SwapBuffers(0x40000001u));
}

TEST_F(Platform, QueueOrderPeekAndGet) {
  HWND top = Top();
  Drain();
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE)) << "an empty queue answers at once";
  // Posted before the three user messages, yet it comes out after them, as the FALSE of
  // GetMessageA.
  PostQuitMessage(3);
  // wParam i and lParam -i tag each message, so an lParam of -3 read back marks WM_USER+3.
  for (int i = 1; i <= 3; ++i) PostMessageA(top, WM_USER + i, i, -i);
  ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 1));
  ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE)) << "PM_NOREMOVE leaves it in the queue";
  EXPECT_EQ(m.message, UINT(WM_USER + 1));
  // The range filter takes WM_USER+2 out of the middle, leaving +1 and +3 in their order.
  ASSERT_TRUE(PeekMessageA(&m, 0, WM_USER + 2, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 2)) << "filters pick within the range";
  EXPECT_EQ(GetMessageA(&m, 0, 0, 0), TRUE);
  EXPECT_EQ(m.message, UINT(WM_USER + 1));
  EXPECT_EQ(m.hwnd, top);
  EXPECT_EQ(GetMessageA(&m, 0, 0, 0), TRUE);
  EXPECT_EQ(m.lParam, -3);
  // GetMessageA returns FALSE for WM_QUIT and still fills m, so the exit code 3 can be read from
  // wParam.
  EXPECT_EQ(GetMessageA(&m, 0, 0, 0), FALSE) << "WM_QUIT comes after the posted messages";
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_EQ(m.wParam, 3);
  EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE));
}

TEST_F(Platform, SendCallsTheProcedureAtOnce) {
  HWND h = CreateWindowExA(0, "Answer42", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  made_.push_back(h);
  EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 42);
  MSG m{};
  m.hwnd = h;
  m.message = WM_USER;
  EXPECT_EQ(DispatchMessageA(&m), 42);
}

TEST_F(Platform, PaintingFollowsTheUpdateRegion) {
  HWND top = Top();
  HWND child = Child(top, 0, 0, 8, 8);
  Drain();
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE));
  InvalidateRect(child, nullptr, FALSE);
  PostMessageA(top, WM_USER, 0, 0);
  // The child was made invalid before the post, yet the posted message comes first.
  ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER)) << "posted messages come before painting";
  ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_PAINT));
  EXPECT_EQ(m.hwnd, child);
  // The first WM_PAINT was removed but not dispatched, so the child is still invalid and it is
  // returned again.
  ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) << "WM_PAINT repeats until the window is validated";
  DispatchMessageA(&m);  // the recorder's default processing validates
  EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE));
  g_log.clear();
  InvalidateRect(top, nullptr, FALSE);
  UpdateWindow(top);
  // Only WM_PAINT is logged, sent straight to the procedure; nothing is queued for it afterwards.
  EXPECT_EQ(Messages(top), std::vector<UINT>{WM_PAINT}) << "UpdateWindow sends WM_PAINT at once";
  EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE));
}

TEST_F(Platform, DefaultProcessing) {
  HWND top = Top();
  g_log.clear();
  // MAKELPARAM(-4, 9) packs signed client coordinates. The default WM_CONTEXTMENU carries them
  // moved by the client origin onto the screen, and the window itself as wParam.
  SendMessageA(top, WM_RBUTTONUP, 0, MAKELPARAM(-4, 9));
  ASSERT_EQ(Messages(top), (std::vector<UINT>{WM_RBUTTONUP, WM_CONTEXTMENU}));
  POINT origin = platform::ClientOriginOnScreen(top);
  EXPECT_EQ(GET_X_LPARAM(g_log[1].lParam), origin.x - 4) << "the context menu point is on the screen";
  EXPECT_EQ(GET_Y_LPARAM(g_log[1].lParam), origin.y + 9);
  EXPECT_EQ(g_log[1].wParam, WPARAM(top));
  g_log.clear();
  SendMessageA(top, WM_CLOSE, 0, 0);
  EXPECT_EQ(Messages(top), (std::vector<UINT>{WM_CLOSE, WM_DESTROY})) << "WM_CLOSE destroys the window";
  EXPECT_FALSE(IsWindow(top));
  g_log.clear();
  HWND other = Top();
  g_log.clear();
  // VK_F1 + 3 is F4, and bit 29 of a key message's lParam says Alt is down, so this is Alt+F4.
  SendMessageA(other, WM_SYSKEYDOWN, VK_F1 + 3, LPARAM(1u << 29));
  EXPECT_EQ(Messages(other), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}))
      << "Alt+F4 closes";
}

TEST_F(Platform, CaptureAndProperties) {
  HWND top = Top();
  HWND child = Child(top, 0, 0, 8, 8);
  // SetCapture returns the previous capture, none the first time.
  EXPECT_EQ(SetCapture(top), 0u);
  g_log.clear();
  // Moving the capture tells the window losing it with WM_CAPTURECHANGED.
  EXPECT_EQ(SetCapture(child), top);
  EXPECT_EQ(Messages(top), std::vector<UINT>{WM_CAPTURECHANGED});
  EXPECT_EQ(GetCapture(), child);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_TRUE(ReleaseCapture()) << "releasing without a capture succeeds";
  SetCapture(child);
  DestroyWindow(child);
  EXPECT_EQ(GetCapture(), 0u) << "a destroyed window gives the capture up";

  EXPECT_TRUE(SetPropA(top, "A", 5));
  // Setting a property again replaces the value rather than adding a second entry.
  EXPECT_TRUE(SetPropA(top, "A", 6));
  EXPECT_EQ(GetPropA(top, "A"), 6u);
  EXPECT_EQ(GetPropA(top, "B"), 0u) << "an absent property reads as 0";
  EXPECT_EQ(RemovePropA(top, "A"), 6u);
  EXPECT_EQ(GetPropA(top, "A"), 0u);
  EXPECT_EQ(RemovePropA(top, "A"), 0u);
}

TEST_F(Platform, WindowGeometry) {
  HWND captioned = Top(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU);
  RECT client, outer;
  ASSERT_TRUE(GetClientRect(captioned, &client));
  EXPECT_EQ(client.right, 320) << "the drawing area is the full requested size";
  EXPECT_EQ(client.bottom, 240);
  ASSERT_TRUE(GetWindowRect(captioned, &outer));
  POINT origin = platform::ClientOriginOnScreen(captioned);
  EXPECT_EQ(origin.x - outer.left, 3);
  EXPECT_EQ(origin.y - outer.top, 19);

  HWND child = Child(captioned, 10, 20, 30, 40);
  ASSERT_TRUE(GetWindowRect(child, &outer));
  EXPECT_EQ(outer.left, origin.x + 10);
  EXPECT_EQ(outer.top, origin.y + 20);
  EXPECT_EQ(outer.right - outer.left, 30);
  ASSERT_TRUE(MoveWindow(child, 1, 2, 5, 6, FALSE));
  ASSERT_TRUE(GetWindowRect(child, &outer));
  EXPECT_EQ(outer.left, origin.x + 1);
  EXPECT_EQ(outer.bottom - outer.top, 6);
  // After the resize to 5 by 6, the backing holds 5 × 6 = 30 entries, one per pixel of the new
  // size rather than the 30 by 40 it was made with.
  EXPECT_EQ(platform::Windows().Get(child)->backing.size(), 30u) << "the backing follows the size";

  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
  // An index the layer does not know returns 0.
  EXPECT_EQ(GetSystemMetrics(77), 0);
}

// A captionless top-level window that covers the whole screen is a
// full-screen window, its drawing area the screen's; any other stays a
// window of the size asked.
TEST_F(Platform, WindowsCoveringTheScreenAreFullScreen) {
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  const DWORD popup = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_SYSMENU;
  const struct Case {
    const char* name;
    DWORD style;
    int x, y, width, height;
    bool full;
    int client_width, client_height;
  } cases[] = {
      {"the screen's size", popup, CW_USEDEFAULT, 0, cx, cy, true, cx, cy},
      {"larger than the screen", popup, CW_USEDEFAULT, 0, cx + 100, cy + 50, true, cx, cy},
      {"at the origin, given", popup, 0, 0, cx, cy, true, cx, cy},
      {"with a caption", popup | WS_CAPTION, CW_USEDEFAULT, 0, cx, cy, false, cx, cy},
      {"smaller", popup, CW_USEDEFAULT, 0, cx - 1, cy, false, cx - 1, cy},
      {"off the origin", popup, 10, 10, cx, cy, false, cx, cy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CW_USEDEFAULT for x counts as the origin here; only an explicit position off 0,0 keeps a
    // screen-sized window from being full screen.
    HWND h = CreateWindowExA(0, "Recorder", "full", c.style, c.x, c.y, c.width, c.height, 0, 0, 0, nullptr);
    ASSERT_NE(h, 0u);
    made_.push_back(h);
    const Uint32 flags = SDL_GetWindowFlags(platform::Windows().Get(h)->sdl);
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so the whole mask is
    // compared to tell the two apart.
    EXPECT_EQ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP, c.full);
    RECT client;
    ASSERT_TRUE(GetClientRect(h, &client));
    // A window larger than the screen gets the screen's size as its drawing area, while a
    // captioned one keeps the size it asked for.
    EXPECT_EQ(client.right, c.client_width);
    EXPECT_EQ(client.bottom, c.client_height);
    if (c.full) {
      EXPECT_EQ(platform::ClientOriginOnScreen(h).x, 0);
    }
  }
}

// SDL events pushed into SDL's queue arrive as messages with virtual keys and
// client coordinates, routed to the child under the pointer or the capture.
class Input : public Platform {
 protected:
  void SetUp() override {
    Platform::SetUp();
    top_ = Top();
    // The child covers client points 100..139 across and 50..79 down of top_, which the mouse test
    // aims into and around.
    child_ = Child(top_, 100, 50, 40, 30);
    sdl_id_ = SDL_GetWindowID(platform::Windows().Get(top_)->sdl);
    // Drained so the paints from creation do not count among the messages a test collects.
    Drain();
    g_log.clear();
  }
  // Takes its arguments in an order of its own and passes them on to sdlevent::Key in the order
  // that function wants.
  void Key(SDL_Keycode sym, SDL_Scancode scan, Uint16 mod, bool down) {
    sdlevent::Push(sdlevent::Key(sdl_id_, scan, down, mod, sym));
  }
  void Motion(int x, int y, Uint32 state = 0) { sdlevent::Push(sdlevent::Motion(sdl_id_, x, y, state)); }
  HWND top_ = 0, child_ = 0;
  Uint32 sdl_id_ = 0;
};

TEST_F(Input, KeysArriveAsVirtualKeys) {
  struct Case {
    SDL_Keycode sym;
    SDL_Scancode scan;
    Uint16 mod;
    UINT message;
    WPARAM vk;
  };
  const Case cases[] = {
      {SDLK_1, SDL_SCANCODE_1, 0, WM_KEYDOWN, '1'},
      {SDLK_3, SDL_SCANCODE_3, 0, WM_KEYDOWN, '3'},
      {SDLK_a, SDL_SCANCODE_A, 0, WM_KEYDOWN, 'A'},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, WM_KEYDOWN, VK_ESCAPE},
      {SDLK_KP_1, SDL_SCANCODE_KP_1, 0, WM_KEYDOWN, VK_NUMPAD1},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, 0, WM_KEYDOWN, VK_NUMPAD0},
      {SDLK_F5, SDL_SCANCODE_F5, 0, WM_KEYDOWN, VK_F1 + 4},
      {SDLK_F10, SDL_SCANCODE_F10, 0, WM_SYSKEYDOWN, VK_F10},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 0, WM_KEYDOWN, VK_LEFT},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 0, WM_KEYDOWN, VK_DOWN},
      {SDLK_2, SDL_SCANCODE_2, KMOD_LALT, WM_SYSKEYDOWN, '2'},
      {SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, WM_SYSKEYDOWN, VK_MENU},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0, WM_KEYDOWN, VK_OEM_1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    Key(c.sym, c.scan, c.mod, true);
    Key(c.sym, c.scan, c.mod, false);
    std::vector<MSG> got = Drain();
    // Each key gives exactly two messages, and the key-up is message + 1: WM_KEYUP follows
    // WM_KEYDOWN, and WM_SYSKEYUP follows WM_SYSKEYDOWN.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, c.message);
    EXPECT_EQ(got[0].wParam, c.vk);
    EXPECT_EQ(got[0].hwnd, top_);
    EXPECT_EQ(got[1].message, c.message + 1) << "the matching key-up";
    EXPECT_EQ(got[1].wParam, c.vk);
  }
  // Only a down event is pushed, so nothing can be left waiting for the next test even if it were
  // kept.
  Key(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0, true);
  EXPECT_TRUE(Drain().empty()) << "keys without a virtual key are dropped";
}

// A window that loses the focus gets the key-up of each key still held in
// it, once, as the key-up its release would have brought; other windows'
// focus changes leave its keys alone.
TEST_F(Input, KeysHeldWhenTheFocusLeavesGoUp) {
  HWND other = Top();
  // Used to send a focus loss that belongs to another window.
  const Uint32 other_id = SDL_GetWindowID(platform::Windows().Get(other)->sdl);
  struct Step {
    enum { Down, Up, AltDown, Lost, Gained } what;
    Uint32 window;  // 0: the fixture's window
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::pair<UINT, WPARAM>> messages;  // for the fixture's window
  };
  const Case cases[] = {
      {"held keys go up",
       {{Step::Down, 0}, {Step::AltDown, 0}, {Step::Lost, 0}},
       {{WM_KEYDOWN, '3'}, {WM_SYSKEYDOWN, '2'}, {WM_KEYUP, '3'}, {WM_SYSKEYUP, '2'}}},
      {"a released key goes up once",
       {{Step::Down, 0}, {Step::Up, 0}, {Step::Lost, 0}},
       {{WM_KEYDOWN, '3'}, {WM_KEYUP, '3'}}},
      {"another window's focus",
       {{Step::Down, 0}, {Step::Lost, other_id}},
       {{WM_KEYDOWN, '3'}}},
      {"held again once the focus is back",
       {{Step::Down, 0}, {Step::Lost, 0}, {Step::Gained, 0}, {Step::Down, 0}, {Step::Lost, 0}},
       {{WM_KEYDOWN, '3'}, {WM_KEYUP, '3'}, {WM_KEYDOWN, '3'}, {WM_KEYUP, '3'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Step& step : c.steps) {
      if (step.what == Step::Lost || step.what == Step::Gained) {
        sdlevent::Push(sdlevent::Window(step.window ? step.window : sdl_id_, step.what == Step::Lost
                                                                              ? SDL_WINDOWEVENT_FOCUS_LOST
                                                                              : SDL_WINDOWEVENT_FOCUS_GAINED));
      } else if (step.what == Step::AltDown) {
        Key(SDLK_2, SDL_SCANCODE_2, KMOD_LALT, true);
      } else {
        Key(SDLK_3, SDL_SCANCODE_3, 0, step.what == Step::Down);
      }
    }
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const MSG& m : Drain()) {
      // Paints and other windows' messages are skipped, so only the fixture window's key messages
      // are compared.
      if (m.hwnd != top_ || m.message == WM_PAINT) continue;
      got.emplace_back(m.message, m.wParam);
      if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) {
        // Bits 30 and 31 both set mean the key was down and is now being released, so lParam >> 30
        // is 3.
        EXPECT_EQ(DWORD(m.lParam) >> 30, 3u) << "a key-up's previous-state and transition bits";
        // Bits 16 to 23 carry the scan code, which here is SDL's scancode for the key.
        EXPECT_EQ((DWORD(m.lParam) >> 16) & 0xFF, DWORD(m.wParam == '3' ? SDL_SCANCODE_3 : SDL_SCANCODE_2));
      }
    }
    EXPECT_EQ(got, c.messages);
    // Whatever the case left held goes, so the next case starts with none.
    sdlevent::Push(sdlevent::Window(sdl_id_, SDL_WINDOWEVENT_FOCUS_LOST));
    Drain();
  }
}

TEST_F(Input, MouseGoesToTheWindowUnderItOrToTheCapture) {
  // Client point 110,60 falls inside the child, which gets it in its own coordinates as 110 - 100
  // = 10 and 60 - 50 = 10.
  Motion(110, 60);
  // Client point 5,7 is outside the child, so top_ gets it, with the left button held reported as
  // MK_LBUTTON.
  Motion(5, 7, SDL_BUTTON_LMASK);
  std::vector<MSG> got = Drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].hwnd, child_);
  EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 10) << "in the child's own coordinates";
  EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 10);
  EXPECT_EQ(got[1].hwnd, top_);
  EXPECT_EQ(got[1].wParam & MK_LBUTTON, MK_LBUTTON);

  SetCapture(child_);
  // The capture takes the move wherever it is: -20 - 100 = -120 and 3 - 50 = -47.
  Motion(-20, 3);
  got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].hwnd, child_);
  EXPECT_EQ(GET_X_LPARAM(got[0].lParam), -120) << "captured positions may be negative";
  EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), -47);
  ReleaseCapture();

  // A child with a region receives the pointer only inside it.
  RGNDATA* data = static_cast<RGNDATA*>(calloc(1, sizeof(RGNDATAHEADER) + sizeof(RECT)));
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = 1;
  SetRect(reinterpret_cast<RECT*>(data->Buffer), 0, 0, 5, 5);
  // A 5 by 5 square at the child's own origin.
  HRGN rgn = ExtCreateRegion(nullptr, sizeof(RGNDATAHEADER) + sizeof(RECT), data);
  free(data);
  ASSERT_NE(rgn, 0u);
  ASSERT_NE(SetWindowRgn(child_, rgn, FALSE), 0);
  // Client point 102,52 is child point 2,2, inside the square. Point 120,70 is child point 20,20,
  // inside the child but outside its region, so it goes to top_.
  Motion(102, 52);
  Motion(120, 70);
  got = Drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].hwnd, child_);
  EXPECT_EQ(got[1].hwnd, top_) << "outside the region the parent gets it";
}

TEST_F(Input, MouseMovesCoalesce) {
  for (int i = 0; i < 50; ++i) Motion(i, i);
  // The key ends the run of moves, so the move after it is kept on its own: three messages in all.
  Key(SDLK_1, SDL_SCANCODE_1, 0, true);
  Motion(60, 61);
  std::vector<MSG> got = Drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 49) << "only the latest of a run of moves waits";
  EXPECT_EQ(got[1].message, UINT(WM_KEYDOWN));
  EXPECT_EQ(GET_Y_LPARAM(got[2].lParam), 61);
}

TEST_F(Input, CloseRequestBecomesWmClose) {
  sdlevent::Push(sdlevent::Window(sdl_id_, SDL_WINDOWEVENT_CLOSE));
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_CLOSE));
  EXPECT_EQ(m.hwnd, top_);
}

// A run that lost its display ends with one line and status 1, even when an
// exit handler (a GL driver's, waiting on the dead connection) would hang or
// comes back to end the run again.
TEST(EndRunDeathTest, OneLineAndStatusOneWhateverTheExitHandlersDo) {
  // The threadsafe style runs each child as a fresh copy of the test program instead of forking
  // the current process, which already holds SDL's threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* name;
    void (*handler)();
  } cases[] = {
      {"none", [] {}},
      {"one that hangs", [] {
         for (;;) pause();
       }},
      {"one that ends the run again", [] { platform::EndRun("again"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          std::atexit(c.handler);
          platform::EndRun("the display went away");
        },
        ::testing::ExitedWithCode(1), "^[^ ]+: the display went away\n$");
  }
}

TEST(MessageBox, HookAnswersAndFallbackDismisses) {
  // Static because the hook is a lambda without captures, passed as a plain function pointer, so
  // it cannot capture a local.
  static std::string seen;
  PlatformSetMessageBoxHook([](LPCSTR text, LPCSTR caption, UINT type) {
    seen = std::string(caption) + "|" + text + "|" + std::to_string(type);
    return IDYES;
  });
  EXPECT_EQ(MessageBoxA(0, "Q?", "Cap", MB_YESNO | MB_ICONQUESTION), IDYES);
  // 36 is MB_YESNO (4) plus MB_ICONQUESTION (32), passed to the hook unchanged.
  EXPECT_EQ(seen, "Cap|Q?|36");
  PlatformSetMessageBoxHook(nullptr);
  // No box can be shown on the offscreen driver, SDL's or the layer's own,
  // and the tests have no terminal: one line says so and the Escape-key
  // answer comes back.
  testing::internal::CaptureStderr();
  // The trailing spaces of the text are gone in the printed line.
  int answer = MessageBoxA(0, "Settare?  ", "Video!", MB_YESNO);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, IDNO);
  EXPECT_NE(err.find(": the question \"Settare?\" has no box to be shown in and no terminal to be asked on: "
                     "answered No\n"),
            std::string::npos)
      << err;
  // Exactly one newline, so the whole answer is reported on one line.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(0, "x", "Error", MB_OK), IDOK);
  // A plain MB_OK box asks nothing, so it only prints caption and text and returns IDOK.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: x\n");
}

TEST(Cursors, SystemKindsAndFiles) {
  const int ids[] = {32512, 32513, 32514, 32515, 32516, 32640, 32642, 32643,
                     32644, 32645, 32646, 32648, 32649, 32650, 32651};
  for (int id : ids) {
    HCURSOR c = LoadCursorA(0, MAKEINTRESOURCEA(id));
    EXPECT_NE(c, 0u) << id;
    // A second load returns the same handle, not a new one.
    EXPECT_EQ(LoadCursorA(0, MAKEINTRESOURCEA(id)), c) << "system cursors are shared";
  }
  EXPECT_EQ(LoadCursorA(0, MAKEINTRESOURCEA(1)), 0u);
  EXPECT_NE(LoadIconA(0, IDI_APPLICATION), 0u);
  EXPECT_EQ(LoadCursorFromFileA("no-such-cursor.bmp"), 0u);
  // An empty name and a null one both return 0, as a missing file does.
  EXPECT_EQ(LoadCursorFromFileA(""), 0u);
  EXPECT_EQ(LoadCursorFromFileA(nullptr), 0u);
}

}  // namespace
