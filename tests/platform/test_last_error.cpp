// The platform layer's last error: each failing call sets the code Windows
// gives for it, successes leave it as it was, and the programs' one line
// reads it in words.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "bmp_fixture.h"
#include "platform/win32.h"

namespace {

namespace fs = std::filesystem;

// A value no call of the layer sets: what a success must leave alone.
constexpr DWORD kUntouched = 0xC0FFEE;

LRESULT Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Returning -1 to WM_CREATE makes CreateWindowExA drop the window, which is how the
// refused-at-WM_CREATE case gets ERROR_CANCELLED.
LRESULT Refuses(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return message == WM_CREATE ? -1 : DefWindowProcA(hwnd, message, wParam, lParam);
}

// One top-level window with a device context, the leftovers of a window, a
// context and a region that are gone, and the files LoadImageA reads.
class LastError : public ::testing::Test {
 protected:
  // Registers both classes once for the whole suite, because a class outlives each test and a
  // second RegisterClassA of the same name fails; the duplicate-registration case depends on
  // LastErrorPlain already being taken.
  static void SetUpTestSuite() {
    for (auto [name, proc] : {std::pair{"LastErrorPlain", Plain}, std::pair{"LastErrorRefuses", Refuses}}) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = proc;
      wc.lpszClassName = name;
      RegisterClassA(&wc);
    }
  }
  // Each test gets fresh leftovers: a child of top_ made and then destroyed, and a region made and
  // then deleted. Their handles were real once but are now gone, so calls on them fail by handle
  // rather than by being 0.
  void SetUp() override {
    top_ = Window(0, WS_POPUP | WS_VISIBLE);
    ASSERT_NE(top_, 0u);
    dc_ = GetDC(top_);
    stale_window_ = Window(top_, WS_CHILD);
    DestroyWindow(stale_window_);
    // A header alone with nCount 0 makes an empty rectangle region.
    stale_region_ = ExtCreateRegion(nullptr, sizeof(RGNDATAHEADER), Rectangles());
    DeleteObject(stale_region_);
    // The process id in the folder name keeps runs in separate processes from sharing or deleting
    // each other's files.
    dir_ = fs::temp_directory_path() / ("umbrafield_last_error_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    bmpfix::Header h;
    h.width = 2;
    h.height = 2;
    ASSERT_TRUE(bmpfix::WriteFile(Path("good.bmp"), bmpfix::Build(h, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 1, 2, 3}})));
    // Plain text with no bitmap header, so the loader rejects it as ERROR_INVALID_DATA rather than
    // as a missing file.
    ASSERT_TRUE(bmpfix::WriteFile(Path("text.bmp"), {'n', 'o', 't', ' ', 'a', ' ', 'B', 'M', 'P'}));
  }
  // The DC is released before its window is destroyed. The error_code overload of remove_all
  // reports failure instead of throwing out of TearDown.
  void TearDown() override {
    ReleaseDC(top_, dc_);
    DestroyWindow(top_);
    std::error_code error;
    fs::remove_all(dir_, error);
  }
  // Returns 0 on failure, which every case checks. The width parameter exists so the no-width case
  // can pass 0.
  static HWND Window(HWND parent, DWORD style, const char* cls = "LastErrorPlain", int width = 64) {
    return CreateWindowExA(0, cls, "", style, 0, 0, width, 64, parent, 0, 0, nullptr);
  }
  // Static, so the pointer outlives the call. Its size matches the sizeof(RGNDATAHEADER) given to
  // ExtCreateRegion. The transform case reuses it only as a non-null XFORM pointer.
  static const RGNDATA* Rectangles() {
    static RGNDATAHEADER empty{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 0, 0, {0, 0, 0, 0}};
    return reinterpret_cast<const RGNDATA*>(&empty);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  // Loads good.bmp again on each call, so each caller gets a bitmap of its own.
  HBITMAP Good() const {
    return HBITMAP(LoadImageA(0, Path("good.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  }
  // Makes a new popup window on each call and sets an OpenGL double-buffered format on its DC. The
  // DC that comes back already has a format, so a second SetPixelFormat on it fails and
  // wglCreateContext on it can succeed.
  HDC PixelFormatSet() const {
    HDC dc = GetDC(Window(0, WS_POPUP));
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW;
    SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd);
    return dc;
  }
  HWND top_ = 0, stale_window_ = 0;
  HDC dc_ = 0;
  HRGN stale_region_ = 0;
  fs::path dir_;
};

// Each case: the call, whether its result says it failed, and the code it
// leaves.
struct Case {
  const char* call;
  // Runs the call and returns true when the result shows the outcome the test looks for: failure
  // in EachFailureSetsItsCode, success in SuccessLeavesItAlone.
  std::function<bool()> failed;
  // Read only by EachFailureSetsItsCode; SuccessLeavesItAlone expects kUntouched instead.
  DWORD code;
};

TEST_F(LastError, EachFailureSetsItsCode) {
  // A colour-index request (iPixelType 1), which ChoosePixelFormat refuses on a window DC. The
  // memory-DC case passes it too but expects ERROR_INVALID_HANDLE, so the DC is checked before the
  // descriptor.
  PIXELFORMATDESCRIPTOR indexed{};
  indexed.nSize = sizeof indexed;
  indexed.nVersion = 1;
  indexed.dwFlags = PFD_SUPPORT_OPENGL;
  indexed.iPixelType = 1;  // colour index
  const Case cases[] = {
      {"CreateWindowExA, a class never registered",
       [&] { return Window(0, WS_POPUP, "NoSuchClass") == 0; }, ERROR_CANNOT_FIND_WND_CLASS},
      {"CreateWindowExA, a parent that is gone", [&] { return Window(stale_window_, WS_CHILD) == 0; },
       ERROR_INVALID_WINDOW_HANDLE},
      {"CreateWindowExA, a child without a parent", [&] { return Window(0, WS_CHILD) == 0; },
       ERROR_TLW_WITH_WSCHILD},
      {"CreateWindowExA, no width", [&] { return Window(0, WS_POPUP, "LastErrorPlain", 0) == 0; },
       ERROR_INVALID_PARAMETER},
      {"CreateWindowExA, refused at WM_CREATE", [&] { return Window(0, WS_POPUP, "LastErrorRefuses") == 0; },
       ERROR_CANCELLED},
      {"RegisterClassA, twice",
       [&] {
         WNDCLASSA wc{};
         wc.lpfnWndProc = Plain;
         // Differs from the suite's class only in case, so the names collide.
         wc.lpszClassName = "lasterrorplain";  // class names ignore case
         return RegisterClassA(&wc) == 0;
       },
       ERROR_CLASS_ALREADY_EXISTS},
      {"RegisterClassA, no procedure",
       [&] {
         WNDCLASSA wc{};
         wc.lpszClassName = "NoProcedure";
         return RegisterClassA(&wc) == 0;
       },
       ERROR_INVALID_PARAMETER},
      {"GetClassInfoExA, a class never registered",
       [&] {
         WNDCLASSEXA info;
         return !GetClassInfoExA(0, "NoSuchClass", &info);
       },
       ERROR_CLASS_DOES_NOT_EXIST},
      {"DestroyWindow, a window that is gone", [&] { return !DestroyWindow(stale_window_); },
       ERROR_INVALID_WINDOW_HANDLE},
      {"SendMessageA, a window that is gone", [&] { return SendMessageA(stale_window_, WM_USER, 0, 0) == 0; },
       ERROR_INVALID_WINDOW_HANDLE},
      {"PostMessageA, a window that is gone", [&] { return !PostMessageA(stale_window_, WM_USER, 0, 0); },
       ERROR_INVALID_WINDOW_HANDLE},
      {"GetWindowRect, a window that is gone",
       [&] {
         RECT r;
         return !GetWindowRect(stale_window_, &r);
       },
       ERROR_INVALID_WINDOW_HANDLE},
      {"GetDC, a window that is gone", [&] { return GetDC(stale_window_) == 0; }, ERROR_INVALID_WINDOW_HANDLE},
      {"ReleaseDC, another window's", [&] { return ReleaseDC(0, dc_) == 0; }, ERROR_DC_NOT_FOUND},
      {"CreateStatusWindowA, a parent that is gone",
       [&] { return CreateStatusWindowA(WS_CHILD, "", stale_window_, 1) == 0; }, ERROR_INVALID_WINDOW_HANDLE},
      {"ChoosePixelFormat, colour index", [&] { return ChoosePixelFormat(dc_, &indexed) == 0; },
       ERROR_INVALID_PIXEL_FORMAT},
      {"ChoosePixelFormat, a memory DC",
       [&] { return ChoosePixelFormat(CreateCompatibleDC(0), &indexed) == 0; }, ERROR_INVALID_HANDLE},
      {"SetPixelFormat, a format not offered", [&] { return !SetPixelFormat(dc_, 7, nullptr); },
       ERROR_INVALID_PIXEL_FORMAT},
      {"SetPixelFormat, a second time",
       [&] { return !SetPixelFormat(PixelFormatSet(), 1, nullptr); }, ERROR_INVALID_PIXEL_FORMAT},
      {"wglCreateContext, no pixel format yet", [&] { return wglCreateContext(dc_) == 0; },
       ERROR_INVALID_PIXEL_FORMAT},
      {"wglMakeCurrent, a context that is gone",
       [&] {
         // The context is deleted before wglMakeCurrent, so rc names something that existed but is
         // gone; the expected code is then ERROR_INVALID_HANDLE and not a pixel-format error.
         HDC dc = PixelFormatSet();
         HGLRC rc = wglCreateContext(dc);
         wglDeleteContext(rc);
         return !wglMakeCurrent(dc, rc);
       },
       ERROR_INVALID_HANDLE},
      {"wglDeleteContext, none", [&] { return !wglDeleteContext(0x3FFFFFFF); }, ERROR_INVALID_HANDLE},
      {"SwapBuffers, a memory DC", [&] { return !SwapBuffers(CreateCompatibleDC(0)); }, ERROR_INVALID_HANDLE},
      {"LoadImageA, no such file",
       [&] { return LoadImageA(0, Path("absent.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE) == 0; },
       ERROR_FILE_NOT_FOUND},
      {"LoadImageA, not a BMP file",
       [&] { return LoadImageA(0, Path("text.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE) == 0; },
       ERROR_INVALID_DATA},
      {"LoadImageA, not a bitmap",
       [&] { return LoadImageA(0, Path("good.bmp").c_str(), 1, 0, 0, LR_LOADFROMFILE) == 0; },
       ERROR_INVALID_PARAMETER},
      {"LoadImageA, a resource", [&] { return LoadImageA(0, "GOOD", IMAGE_BITMAP, 0, 0, 0) == 0; },
       ERROR_RESOURCE_NAME_NOT_FOUND},
      {"PlatformBmpFileDepth, no such file", [&] { return PlatformBmpFileDepth(Path("absent.bmp").c_str()) == 0; },
       ERROR_FILE_NOT_FOUND},
      {"GetObjectA, a handle that is gone",
       [&] {
         BITMAP bm;
         // The region handle is checked before the buffer size is looked at, so a deleted handle
         // gives ERROR_INVALID_HANDLE even though sizeof bm would do.
         return GetObjectA(stale_region_, sizeof bm, &bm) == 0;
       },
       ERROR_INVALID_HANDLE},
      {"GetObjectA, too small a buffer",
       [&] {
         BITMAP bm;
         // One byte short of a BITMAP. The bitmap itself is valid, so the size alone fails.
         return GetObjectA(Good(), sizeof bm - 1, &bm) == 0;
       },
       ERROR_INSUFFICIENT_BUFFER},
      {"DeleteObject, a bitmap still selected",
       [&] {
         HBITMAP bitmap = Good();
         // Selected into a memory DC, the bitmap stays in use, and DeleteObject refuses it with
         // ERROR_BUSY.
         SelectObject(CreateCompatibleDC(0), bitmap);
         return !DeleteObject(bitmap);
       },
       ERROR_BUSY},
      {"SelectObject, a bitmap into a window's DC", [&] { return SelectObject(dc_, Good()) == 0; },
       ERROR_INVALID_PARAMETER},
      {"CombineRgn, no such mode",
       [&] {
         HRGN r = ExtCreateRegion(nullptr, sizeof(RGNDATAHEADER), Rectangles());
         // 9 is none of the RGN_ modes. CombineRgn signals failure with ERROR rather than 0.
         return CombineRgn(r, r, r, 9) == ERROR;
       },
       ERROR_INVALID_PARAMETER},
      {"CombineRgn, a region that is gone",
       [&] { return CombineRgn(stale_region_, stale_region_, 0, RGN_COPY) == ERROR; }, ERROR_INVALID_HANDLE},
      {"ExtCreateRegion, a transform",
       [&] { return ExtCreateRegion(reinterpret_cast<const XFORM*>(Rectangles()), 32, Rectangles()) == 0; },
       ERROR_NOT_SUPPORTED},
      {"GlobalLock, a block that is gone",
       [&] {
         HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
         // Freed before the lock, so the lock sees a stale handle.
         GlobalFree(block);
         return GlobalLock(block) == nullptr;
       },
       ERROR_INVALID_HANDLE},
      {"GlobalLock, an empty block", [&] { return GlobalLock(GlobalAlloc(GMEM_MOVEABLE, 0)) == nullptr; },
       ERROR_DISCARDED},
      {"GlobalUnlock, a block not locked", [&] { return !GlobalUnlock(GlobalAlloc(GMEM_MOVEABLE, 8)); },
       ERROR_NOT_LOCKED},
      {"GlobalFree, a block that never was", [&] { return GlobalFree(0x6FFFFFFF) != 0; }, ERROR_INVALID_HANDLE},
      {"LoadCursorA, no such cursor", [&] { return LoadCursorA(0, MAKEINTRESOURCEA(1)) == 0; },
       ERROR_RESOURCE_NAME_NOT_FOUND},
      {"LoadCursorA, the program's own resource",
       [&] { return LoadCursorA(GetModuleHandleA(nullptr), IDC_ARROW) == 0; }, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"LoadCursorFromFileA, no such file",
       [&] { return LoadCursorFromFileA(Path("absent.cur").c_str()) == 0; }, ERROR_FILE_NOT_FOUND},
      {"GetSysColorBrush, no such colour", [&] { return GetSysColorBrush(99) == 0; }, ERROR_INVALID_PARAMETER},
      {"GetModuleHandleA, another module", [&] { return GetModuleHandleA("gdi32.dll") == 0; },
       ERROR_MOD_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Reset before each case so the code read afterwards can only have come from this case's
    // calls, not from an earlier one.
    SetLastError(kUntouched);
    EXPECT_TRUE(c.failed()) << "the call did not fail";
    // On a mismatch the message shows the code in words.
    EXPECT_EQ(GetLastError(), c.code) << PlatformLastErrorText();
  }
}

// Windows leaves the last error alone when a call succeeds, also when the
// call made others that failed on the way, and when a call's result is a
// plain answer (no message waiting, no such property) rather than a failure.
TEST_F(LastError, SuccessLeavesItAlone) {
  const Case cases[] = {
      {"RegisterClassA",
       [&] {
         WNDCLASSA wc{};
         wc.lpfnWndProc = Plain;
         wc.lpszClassName = "LastErrorFresh";
         return RegisterClassA(&wc) != 0;
       },
       0},
      {"CreateWindowExA, a child", [&] { return Window(top_, WS_CHILD) != 0; }, 0},
      {"CreateStatusWindowA, the first one", [&] { return CreateStatusWindowA(WS_CHILD, "", top_, 1) != 0; }, 0},
      {"DestroyWindow", [&] { return DestroyWindow(Window(top_, WS_CHILD)) != 0; }, 0},
      {"LoadImageA and GetObjectA",
       [&] {
         BITMAP bm;
         // GetObjectA returns the number of bytes it wrote, the whole BITMAP when that fits. The
         // width 2 matches good.bmp.
         return GetObjectA(Good(), sizeof bm, &bm) == int(sizeof bm) && bm.bmWidth == 2;
       },
       0},
      {"a pixel format, a context made current and deleted",
       [&] {
         HDC dc = PixelFormatSet();
         HGLRC rc = wglCreateContext(dc);
         // The chain stops at the first FALSE. Releasing with a null context before deleting lets
         // every step succeed.
         return rc && wglMakeCurrent(dc, rc) && wglMakeCurrent(dc, 0) && wglDeleteContext(rc);
       },
       0},
      {"GlobalAlloc and GlobalLock", [&] { return GlobalLock(GlobalAlloc(GMEM_MOVEABLE, 8)) != nullptr; }, 0},
      {"PeekMessageA with nothing waiting",
       [&] {
         MSG m;
         // Empties the queue first. Each WM_PAINT is sent so the default processing can validate
         // the window; otherwise it would keep coming back and the loop would not end.
         while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
           if (m.message == WM_PAINT) SendMessageA(m.hwnd, WM_PAINT, 0, 0);
         }
         // Set again after draining, so only the final peek is judged.
         SetLastError(kUntouched);
         return !PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE);
       },
       0},
      {"DispatchMessageA, a message for the thread",
       [&] {
         MSG m{};
         m.message = WM_USER;
         // With hwnd 0 no procedure is called; DispatchMessageA returns 0 without that counting as
         // a failure.
         return DispatchMessageA(&m) == 0;
       },
       0},
      {"IsWindow, GetPropA and PtInRegion answering no",
       [&] {
         HRGN r = ExtCreateRegion(nullptr, sizeof(RGNDATAHEADER), Rectangles());
         // Three answers of no: a destroyed window, a property never set, and a point in an empty
         // region.
         return !IsWindow(stale_window_) && GetPropA(top_, "absent") == 0 && !PtInRegion(r, 1, 1);
       },
       0},
      {"LoadCursorA, the arrow", [&] { return LoadCursorA(0, IDC_ARROW) != 0; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    SetLastError(kUntouched);
    EXPECT_TRUE(c.failed()) << "the call did not succeed";
    EXPECT_EQ(GetLastError(), kUntouched) << PlatformLastErrorText();
  }
}

// A lock count brought to 0 is no failure: GlobalUnlock's FALSE comes with
// ERROR_SUCCESS, as on Windows.
TEST_F(LastError, UnlockedToTheEndSaysSuccess) {
  // Locked twice, so the first unlock leaves a count of 1 and returns TRUE. The second brings the
  // count to 0 and returns FALSE, writing ERROR_SUCCESS over kUntouched.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_NE(GlobalLock(block), nullptr);
  ASSERT_NE(GlobalLock(block), nullptr);
  SetLastError(kUntouched);
  EXPECT_TRUE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), kUntouched);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
  GlobalFree(block);
}

TEST_F(LastError, InWords) {
  SetLastError(ERROR_CLASS_ALREADY_EXISTS);
  // A code with words reads as the words followed by the number; 1410 is
  // ERROR_CLASS_ALREADY_EXISTS.
  EXPECT_STREQ(PlatformLastErrorText(), "the window class is already registered (error 1410)");
  SetLastError(31);
  // A code without words comes out as the bare number.
  EXPECT_STREQ(PlatformLastErrorText(), "error 31");
  // A failure that came from SDL carries SDL's own words.
  int major = 0;
  // The current major version is read first so it can be restored right after the call. Asking for
  // version 9 makes context creation fail inside SDL, and the later tests get the usual attribute
  // back.
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 9);
  const HGLRC rc = wglCreateContext(PixelFormatSet());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
  EXPECT_EQ(rc, 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
  const std::string text = PlatformLastErrorText();
  // The text begins with the code's words and then carries SDL's message, which is expected to
  // mention a context.
  EXPECT_EQ(text.rfind("the request is not supported: ", 0), 0u) << text;
  EXPECT_NE(text.find("context"), std::string::npos) << text;
  // SetLastError names a code alone: the words of the last failure go.
  SetLastError(ERROR_NOT_SUPPORTED);
  EXPECT_STREQ(PlatformLastErrorText(), "the request is not supported (error 50)");
}

}  // namespace
