// The platform layer's objects, the handle tables that own them, and what
// each source of the layer offers the others. Included by the layer's
// sources, and by the white-box tests and fuzz targets that look inside it
// (through the platform_internal target); programs use win32.h alone.
//
// Who calls whom, from the top down; a file calls only files below it, but
// for the one cycle that Win32 itself forces (marked <->):
//
//   gl_context.cpp     pixel formats, GL contexts, the swap     -> compose, init
//   compose.cpp        child windows drawn over the GL picture  -> init
//   status_window.cpp  the status bar's window class            -> status_text, window, message, init
//   status_text.cpp    the status bar's texts, drawn with SDL_ttf -> window, init
//   message.cpp        the queue, sent and posted messages,
//                      default processing, capture and cursor   -> input, window, init, wayland_display,
//                                                                  x11_display
//   input.cpp          SDL events turned into messages          -> window, region, init
//   window.cpp <-> message.cpp: a window is made and destroyed by sending
//                      it messages (WM_CREATE, WM_DESTROY, WM_PAINT, the loss
//                      of the capture), and the default processing of a
//                      message destroys a window (WM_CLOSE) or paints it
//   window.cpp         classes, the tree, geometry, properties,
//                      painting, full screen                    -> cursor, gdi_objects, init,
//                                                                  wayland_display
//   cursor.cpp         cursors and icons                        -> bmp_file, init
//   message_box.cpp    message boxes, the question's child      -> drawn_box, init, wayland_display
//   drawn_box.cpp      the layer's own message box, with SDL_ttf -> wayland_display
//   blit.cpp           BitBlt, converting pixel formats         -> gdi, bmp_header, init
//   gdi.cpp            device contexts, DIB sections, palettes  -> gdi_objects, bmp_header, init
//   bitmap.cpp         LoadImageA                               -> bmp_file, bmp_decode, bmp_header, init
//   gdi_objects.cpp    stock objects, GetObjectA, DeleteObject  -> init
//   region.cpp         regions                                  -> init
//   memory.cpp         movable global memory                    -> init
//   bmp_file.cpp       BMP files read, SDL surfaces of them     -> bmp_header, SDL
//   bmp_decode.cpp     a BMP file's pixels and colours decoded
//                      into a bitmap (rows, masks, RLE8, RLE4)  -> bmp_header
//   bmp_header.cpp     the one BMP header reader, DIB layout    -> nothing
//   init.cpp           the handle tables and video start-up     -> x11_display, wayland_display
//   wayland_display.cpp the Wayland display watched: a lost
//                      compositor ends the run; the windows'
//                      decorations                              -> x11_display, SDL and libwayland
//   x11_display.cpp    the X display watched: a lost connection
//                      or a window destroyed from outside ends
//                      the run                                  -> SDL and Xlib only
//   last_error.cpp     the last error and its words: every file
//                      above sets it where a call fails         -> nothing
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32.h"

namespace platform {

// ------------------------------------------------------------ handle tables
// A handle is kind (4 bits) | generation (12 bits) | slot index (16 bits);
// 0 is none. The generation changes whenever a slot is freed, so stale
// handles miss. Slots never move: a pointer that Get returns stays valid
// until its object is removed, however many objects are added meanwhile.
enum HandleKind : uint32_t {
  kWindowHandle = 1,
  kDcHandle = 2,
  kGlrcHandle = 3,
  kGdiHandle = 4,
  kCursorHandle = 5,
  kGlobalHandle = 6,
  kModuleHandle = 7,
};

template <class T, HandleKind Kind>
class HandleTable {
 public:
  static constexpr size_t kMaxSlots = 0xFFFF;

  uint32_t Add(T value) {
    size_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      if (slots_.size() >= kMaxSlots) return 0;
      index = slots_.size();
      // A deque grown at its end keeps every element where it was.
      slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.used = true;
    slot.value = std::move(value);
    return HandleOf(index);
  }
  T* Get(uint32_t handle) {
    if ((handle >> 28) != Kind) return nullptr;
    size_t index = (handle & 0xFFFF);
    if (index == 0 || index > slots_.size()) return nullptr;
    Slot& slot = slots_[index - 1];
    if (!slot.used || slot.generation != ((handle >> 16) & 0xFFF)) return nullptr;
    return &slot.value;
  }
  bool Remove(uint32_t handle) {
    if (!Get(handle)) return false;
    Slot& slot = slots_[(handle & 0xFFFF) - 1];
    slot.used = false;
    slot.value = T();
    slot.generation = uint16_t((slot.generation % 0xFFF) + 1);
    free_.push_back(uint16_t((handle & 0xFFFF) - 1));
    return true;
  }
  template <class F>
  void ForEach(F&& f) {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].used) f(HandleOf(i), slots_[i].value);
  }

 private:
  struct Slot {
    bool used = false;
    uint16_t generation = 1;
    T value{};
  };
  uint32_t HandleOf(size_t index) const {
    return (uint32_t(Kind) << 28) | (uint32_t(slots_[index].generation) << 16) | uint32_t(index + 1);
  }
  std::deque<Slot> slots_;
  std::vector<uint16_t> free_;  // indices of unused slots, the last freed last
};

// ------------------------------------------------------------------ windows
struct WindowClass {
  std::string name;
  // The record as registered; its name pointers are not kept, since the
  // caller's strings need not outlive the call (the name is `name`).
  WNDCLASSEXA record{};
};

struct Window {
  std::string class_name;
  WNDPROC proc = nullptr;
  HWND parent = 0;
  int id = 0;  // the child identifier passed as hMenu
  DWORD style = 0;
  std::string title;
  // Top-level: client area in screen coordinates. Child: client area in the
  // parent's client coordinates.
  int x = 0, y = 0, width = 0, height = 0;
  bool visible = false;
  bool invalid = false;  // has an update region waiting for WM_PAINT
  bool destroying = false;
  HCURSOR cursor = 0;
  HRGN region = 0;  // owned by the window once set (SetWindowRgn)
  std::map<std::string, HANDLE> props;
  std::vector<HWND> children;       // in creation order, last drawn on top
  SDL_Window* sdl = nullptr;        // top-level windows only
  std::vector<uint32_t> backing;    // child windows: BGRA pixels, width*height, top row first
  std::vector<int> status_parts;    // status window (SB_SETPARTS)
  std::vector<std::string> status_texts;  // status window (SB_SETTEXTA), by part
  int pixel_format = 0;
};
using WindowTable = HandleTable<Window, kWindowHandle>;

// -------------------------------------------------------------- GDI objects
enum class GdiKind { None, Bitmap, Palette, Region, Brush };

struct GdiBitmap {
  int width = 0;
  int height = 0;  // rows, always positive
  int bits = 0;    // 1, 4, 8, 16, 24 or 32
  int stride = 0;  // bytes per row, a multiple of 4
  bool top_down = false;  // false: first row in memory is the image's bottom row
  std::vector<uint8_t> pixels;
  std::vector<RGBQUAD> colors;  // colour table of images of 8 bits or fewer
  // 16 and 32-bit channel masks (red, green, blue); 0 means the BI_RGB defaults
  uint32_t masks[3] = {0, 0, 0};
};

struct GdiPalette {
  std::vector<PALETTEENTRY> entries;
};

// A region: its rectangles in the banded form region.cpp keeps them in.
struct GdiRegion {
  std::vector<RECT> rects;
};

struct GdiObject {
  GdiKind kind = GdiKind::None;
  bool stock = false;  // stock objects and system brushes ignore DeleteObject
  int selected_count = 0;  // how many device contexts hold it
  GdiBitmap bitmap;
  GdiPalette palette;
  GdiRegion region;
  COLORREF brush_color = 0;
};
using GdiTable = HandleTable<GdiObject, kGdiHandle>;

// ----------------------------------------------------------- device contexts
struct DeviceContext {
  HWND window = 0;  // window DCs (GetDC, BeginPaint); 0 for memory DCs
  bool memory = false;
  HBITMAP bitmap = 0;  // selected into a memory DC (0: the DC's 1x1 default)
  HPALETTE palette = 0;
};
using DcTable = HandleTable<DeviceContext, kDcHandle>;

// ---------------------------------------------------- cursors, GL, memory
struct Cursor {
  int id = 0;  // the system cursor's number (negative: an icon), 0 for one from a file
  SDL_Cursor* cursor = nullptr;
  SDL_Surface* image = nullptr;  // cursors from files, also used as icons
};
using CursorTable = HandleTable<Cursor, kCursorHandle>;

struct GlContext {
  SDL_GLContext context = nullptr;
  HWND window = 0;  // the window it was made for
};
using GlContextTable = HandleTable<GlContext, kGlrcHandle>;

struct GlobalBlock {
  std::vector<uint8_t> bytes;
  int locks = 0;
};
using GlobalTable = HandleTable<GlobalBlock, kGlobalHandle>;

// ------------------------------------------------------------ last_error.cpp
// What a failing call returns: 0, FALSE or a null pointer, whichever its
// result type is, so that a failure reads `return Fail(code);`.
struct Failure {
  template <class T>
  operator T() const {
    return T();
  }
};
// Sets the last error to code; detail is SDL's or the system's own words for
// the failure, when they say more than the code.
Failure Fail(DWORD code, const char* detail = nullptr);
// The last error for a file that could not be opened, from errno's value.
Failure FailFromErrno(int error);
// How many failures the thread has had, so that a caller can tell whether
// the calls it made failed and said why.
uint64_t FailuresSoFar();

// ------------------------------------------------------------------ init.cpp
WindowTable& Windows();
GdiTable& GdiObjects();
DcTable& DeviceContexts();
CursorTable& Cursors();
GlContextTable& GlContexts();
GlobalTable& GlobalBlocks();

// Starts SDL's video subsystem once; false when no window can be shown,
// after one line on stderr that says why (unless PlatformOpenDisplay has
// already handed the reason to the program).
bool EnsureVideo();
// Why EnsureVideo failed, in words for the last error.
const char* NoVideoReason();
// Ends the run (EndRun) when the display video runs on has gone; for callers
// that saw something fail on it, or that waited on another program's window.
void EndIfDisplayGone();

// ----------------------------------------------------------- x11_display.cpp
// The exit status of a run whose display or window was taken away.
constexpr int kLostWindowStatus = 1;
// Once video runs on SDL's X11 driver: Xlib's error and I/O-error handlers.
// A lost connection ends the run at once (EndRun); a window destroyed by
// another client is noted, for X11WindowDestroyed to report.
void WatchX11Display();
// Whether another client has destroyed this window (false off X11).
bool X11WindowDestroyed(SDL_Window* window);
// Ends the run (EndRun) when video runs on X11 and its display no longer
// takes connections.
void EndIfX11DisplayGone();
// Ends the program with one line on stderr ("<program>: <what>") and
// kLostWindowStatus; exit handlers run, but never for more than a second.
// Callable from any thread.
[[noreturn]] void EndRun(const std::string& what);

// ------------------------------------------------------- wayland_display.cpp
// Before video starts: where no libdecor plugin is installed, SDL is kept
// from loading libdecor, which would draw nothing either.
void ChooseDecorations();
// Once video runs on SDL's Wayland driver: the layer's own connection to the
// compositor, which hangs up when the compositor goes.
void WatchWaylandDisplay();
// Ends the run (EndRun) when the watched compositor has gone; a poll that
// never waits, so that every pump can ask.
void EndIfWaylandGone();
// Says once, in one line on stderr, that windows have no title bar and what
// to install, where it is so: on Wayland, with no libdecor plugin, under a
// compositor that draws no decorations itself. For captioned windows.
void SayIfUndecorated();
// While one lives, a lost compositor ends the run even where SDL waits on it
// for ever, as its window creation does: a thread watches the connection.
class WaylandGuard {
 public:
  WaylandGuard();
  ~WaylandGuard();
  WaylandGuard(const WaylandGuard&) = delete;
  WaylandGuard& operator=(const WaylandGuard&) = delete;

 private:
  int stop_[2] = {-1, -1};
  std::thread watcher_;
};

// ---------------------------------------------------------------- window.cpp
// The window's client origin in screen coordinates.
POINT ClientOriginOnScreen(HWND hwnd);
// The top-level ancestor of a window (itself for a top-level window).
HWND TopLevelOf(HWND hwnd);
// The window an SDL window stands for, 0 for none of ours.
HWND WindowOfSdl(Uint32 window_id);

// ----------------------------------------------------------------- input.cpp
// A key whose key-down message was posted and whose key-up was not yet.
struct HeldKey {
  HWND hwnd = 0;
  WPARAM vk = 0;
  DWORD scan = 0;
  bool sys = false;  // went down as WM_SYSKEYDOWN
};
// Where the pointer and the keyboard are, as the queue keeps it for input.
struct PointerState {
  HWND capture = 0;
  HWND foreground = 0;
  bool focus_seen = false;  // the video driver reports keyboard focus
  POINT cursor{0, 0};       // last known pointer position on the screen
  std::vector<HeldKey> held;
};
// A message with these four fields and the rest zero.
MSG Message(HWND hwnd, UINT message, WPARAM w, LPARAM l);
// Turns one SDL event into the messages it posts (appended to `out`),
// following the pointer state. A window that loses the keyboard focus gets
// the key-up of every key still held in it: a key released while another
// window has the focus would otherwise read as held for good.
void TranslateEvent(const SDL_Event& event, PointerState& pointer, std::vector<MSG>& out);

// ------------------------------------------------------------- drawn_box.cpp
// A message box the layer draws in a window of its own, in the status bar's
// font, where SDL's cannot be shown. Returns the answer (IDYES or IDNO for
// a question, else IDOK), or 0 when no such window can be made.
int DrawnMessageBox(const char* text, const char* caption, bool yes_no);

// ----------------------------------------------------------- gdi_objects.cpp
// The 1x1 monochrome bitmap and the default palette a fresh memory DC
// holds; selecting something else hands these back.
HBITMAP StockBitmap();
HPALETTE StockPalette();
// The standard colours every palette device reserves.
extern const PALETTEENTRY kStaticColors[20];

// ------------------------------------------------------------------- gdi.cpp
// The bitmap a memory DC draws into (its default one when none is selected).
GdiBitmap* BitmapOf(const DeviceContext& dc);

// ------------------------------------------------------------ bmp_decode.cpp
struct BmpHeader;
// Fills `out` with the bitmap that a BMP file makes, from the whole file
// (`data`, `size` bytes) and the header ParseBmpHeader read from it: the
// file's depth (an RLE8 or RLE4 file gives an 8 or 4-bit bitmap), rows bottom
// row first, 32-bit pixels as blue, green, red and a fourth byte (channels
// under masks of any width scaled to bytes), 16-bit pixels with their masks,
// the colour table with the entries the file lacks black. Pixels that a
// run-length stream never sets are black. Throws std::bad_alloc.
void DecodeBmp(const uint8_t* data, size_t size, const BmpHeader& header, GdiBitmap& out);

// -------------------------------------------------------------- bmp_file.cpp
// Headers are read by bmp_header.h alone.
// The whole file into `data`; false for no file, an empty one or one too
// large to be an image.
bool ReadBmpFile(const char* path, std::vector<uint8_t>& data);
// The last error's words for a file whose header the one reader refuses.
inline constexpr char kNotABmp[] = "not a BMP image this layer reads";
// The file decoded by SDL, for cursors and icons, once its header has passed
// the one reader; nullptr for anything SDL should not see.
SDL_Surface* LoadBmpSurface(const char* path);

// ----------------------------------------------------------- status_text.cpp
// The status window's part texts (SB_SETTEXTA, SB_GETTEXTA,
// SB_GETTEXTLENGTHA) and its painting (WM_PAINT); false, with *result
// untouched, for the messages it leaves to the window's procedure.
bool StatusTextMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

// ---------------------------------------------------------------- cursor.cpp
// The cursor a window's class names, shown while the pointer is over it.
void ApplyCursor(HCURSOR cursor);
// A class icon loaded from a file becomes the window's icon.
void ApplyIcon(SDL_Window* window, HICON icon);

// --------------------------------------------------------------- compose.cpp
// Draws the visible child windows of a top-level window over its GL back
// buffer, clipped to their regions, leaving the GL state as it found it.
void ComposeChildren(HWND top);

// ------------------------------------------- testing hooks (memory.cpp, gdi.cpp)
// Make allocations fail past a limit, so that tests reach the paths that
// clean up after a failed allocation. 0 lifts the limit.
void SetGlobalBlockLimitForTesting(size_t bytes);
int LiveGlobalBlocksForTesting();
void SetMemoryDcLimitForTesting(int count);

}  // namespace platform
