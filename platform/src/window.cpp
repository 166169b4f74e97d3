// Window classes, the window tree, window properties and painting.
#include <algorithm>
#include <cctype>

#include "internal.h"

namespace platform {
namespace {

// Registered classes, keyed by lower-cased name and created on first use; the map's alphabetical
// order also fixes the atoms that AtomOf hands out.
std::map<std::string, WindowClass>& Classes() {
  static std::map<std::string, WindowClass> classes;
  return classes;
}

// Lower-cases each byte so that class names match without regard to case. A null name becomes the
// empty key, which both registration paths refuse, so lookups never find it.
std::string ClassKey(LPCSTR name) {
  std::string key = name ? name : "";
  for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// The atom is 0xC000 plus the key's position in the map's alphabetical order: registering "b"
// while "a" and "c" are held returns 0xC001. It is called only right after the key is inserted, so
// find always succeeds.
ATOM AtomOf(const std::string& key) {
  auto& classes = Classes();
  return ATOM(0xC000 + std::distance(classes.begin(), classes.find(key)));
}

// The frame that Windows would draw around a top-level window of this style:
// the client area starts this far right of and below the window's corner.
void FrameOf(DWORD style, int* left, int* top, int* right, int* bottom) {
  // WS_CAPTION spans more than one bit, so all of its bits must be set. With a caption, a 640 by
  // 480 client area makes a 646 by 502 window.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    *left = *right = *bottom = 3;
    *top = 19;
  } else if (style & WS_BORDER) {
    *left = *right = *top = *bottom = 1;
  } else {
    *left = *right = *top = *bottom = 0;
  }
}

// These attributes must be set before SDL_CreateWindow to apply to the window: a
// compatibility-profile, double-buffered context with 8-bit RGBA, 24-bit depth and 8-bit stencil.
void SetGlAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

// A top-level window without a caption that covers the whole screen is made
// a full-screen window, as desktops take such a window: above their panels,
// at the screen's origin wherever they would place a window, and at the
// desktop's own resolution (no display mode changes). Its client area
// becomes the screen's.
bool MakeFullScreen(Window& w) {
  SDL_DisplayMode screen;
  // Only display 0's desktop mode is consulted; a captioned window or a failed query leaves w
  // untouched.
  if ((w.style & WS_CAPTION) == WS_CAPTION || SDL_GetDesktopDisplayMode(0, &screen) != 0) return false;
  // The window must reach every screen edge: on a 1920 by 1080 desktop, one at (-8, -8) sized 1936
  // by 1096 qualifies, one at (0, 0) sized 1920 by 1079 does not.
  if (w.x > 0 || w.y > 0 || w.x + w.width < screen.w || w.y + w.height < screen.h) return false;
  w.x = w.y = 0;
  w.width = screen.w;
  w.height = screen.h;
  return true;
}

// The handle is looked up again after each callback because a procedure may destroy windows
// itself. The destroying flag stops a window already on its way out from being torn down twice.
void DestroyTree(HWND hwnd) {
  Window* w = Windows().Get(hwnd);
  if (!w || w->destroying) return;
  w->destroying = true;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (w->proc) w->proc(hwnd, WM_DESTROY, 0, 0);
  w = Windows().Get(hwnd);
  if (!w) return;
  // A copy, because each child's destruction erases that child from this very list.
  std::vector<HWND> children = w->children;
  for (HWND child : children) DestroyTree(child);
  w = Windows().Get(hwnd);
  if (!w) return;
  // Unlinks from the parent so the parent's children list holds no dead handle.
  if (Window* parent = Windows().Get(w->parent)) {
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
  }
  if (w->region) {
    // Clears the count that SetWindowRgn set, which is what keeps the application from deleting
    // the region, so that DeleteObject here can release it.
    if (GdiObject* rgn = GdiObjects().Get(w->region)) rgn->selected_count = 0;
    DeleteObject(w->region);
  }
  if (w->sdl) SDL_DestroyWindow(w->sdl);
  Windows().Remove(hwnd);
}

}  // namespace

// Adds x and y offsets up the parent chain until a window with an SDL window, whose position SDL
// reports, ends the walk. A child at (10, 20) inside a child at (5, 5) of a top-level window at
// (100, 200) gives (115, 225); an unknown handle gives (0, 0).
POINT ClientOriginOnScreen(HWND hwnd) {
  POINT p{0, 0};
  for (Window* w = Windows().Get(hwnd); w; w = Windows().Get(w->parent)) {
    if (w->sdl) {
      int x = 0, y = 0;
      SDL_GetWindowPosition(w->sdl, &x, &y);
      p.x += x;
      p.y += y;
      break;
    }
    p.x += w->x;
    p.y += w->y;
  }
  return p;
}

// Returns 0 if the starting handle, or any parent on the way up, is not a live window.
HWND TopLevelOf(HWND hwnd) {
  Window* w = Windows().Get(hwnd);
  while (w && w->parent) {
    hwnd = w->parent;
    w = Windows().Get(hwnd);
  }
  return w ? hwnd : 0;
}

// Reads back the "hwnd" data that CreateWindowExA stores; it returns 0 for unknown ids and for
// handles no longer in the table.
HWND WindowOfSdl(Uint32 window_id) {
  SDL_Window* sdl = SDL_GetWindowFromID(window_id);
  if (!sdl) return 0;
  HWND hwnd = HWND(reinterpret_cast<uintptr_t>(SDL_GetWindowData(sdl, "hwnd")));
  return Windows().Get(hwnd) ? hwnd : 0;
}

}  // namespace platform

using namespace platform;

// Fields that WNDCLASSA lacks stay zero. The caller's name is copied into the WindowClass, so the
// caller's buffer need not outlive the call.
ATOM RegisterClassA(const WNDCLASSA* c) {
  if (!c || !c->lpszClassName || !c->lpfnWndProc) return Fail(ERROR_INVALID_PARAMETER);
  std::string key = ClassKey(c->lpszClassName);
  if (key.empty()) return Fail(ERROR_INVALID_PARAMETER);
  if (Classes().count(key)) return Fail(ERROR_CLASS_ALREADY_EXISTS);
  WindowClass wc;
  wc.name = c->lpszClassName;
  wc.record.cbSize = sizeof(WNDCLASSEXA);
  wc.record.style = c->style;
  wc.record.lpfnWndProc = c->lpfnWndProc;
  wc.record.hInstance = c->hInstance;
  wc.record.hIcon = c->hIcon;
  wc.record.hCursor = c->hCursor;
  wc.record.hbrBackground = c->hbrBackground;
  Classes()[key] = wc;
  return AtomOf(key);
}

ATOM RegisterClassExA(const WNDCLASSEXA* c) {
  // 48 is the record's size in the 32-bit Windows layout.
  if (!c || (c->cbSize != 48 && c->cbSize != sizeof(WNDCLASSEXA))) return Fail(ERROR_INVALID_PARAMETER);
  if (!c->lpszClassName || !c->lpfnWndProc) return Fail(ERROR_INVALID_PARAMETER);
  std::string key = ClassKey(c->lpszClassName);
  if (key.empty()) return Fail(ERROR_INVALID_PARAMETER);
  if (Classes().count(key)) return Fail(ERROR_CLASS_ALREADY_EXISTS);
  WindowClass wc;
  wc.name = c->lpszClassName;
  // The caller's string pointers are dropped: the class name is kept as an owned copy, and the
  // menu name is not kept at all.
  wc.record = *c;
  wc.record.lpszClassName = nullptr;
  wc.record.lpszMenuName = nullptr;
  Classes()[key] = wc;
  return AtomOf(key);
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR lpszClass, WNDCLASSEXA* lpwcx) {
  auto it = Classes().find(ClassKey(lpszClass));
  if (!lpwcx) return Fail(ERROR_INVALID_PARAMETER);
  if (it == Classes().end()) return Fail(ERROR_CLASS_DOES_NOT_EXIST);
  *lpwcx = it->second.record;
  lpwcx->cbSize = sizeof(WNDCLASSEXA);
  // The record holds no name, so the caller's own pointer is given back.
  lpwcx->lpszClassName = lpszClass;
  return TRUE;
}

// Validates the class and parent, builds the Window, creates the SDL window for a top-level one,
// then adds the handle, links it to its parent and sends WM_CREATE.
HWND CreateWindowExA(DWORD, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE, LPVOID) {
  auto it = Classes().find(ClassKey(lpClassName));
  if (it == Classes().end()) return Fail(ERROR_CANNOT_FIND_WND_CLASS);
  if (hWndParent && !Windows().Get(hWndParent)) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  if ((dwStyle & WS_CHILD) && !hWndParent) return Fail(ERROR_TLW_WITH_WSCHILD);

  Window w;
  w.class_name = it->second.name;
  w.proc = it->second.record.lpfnWndProc;
  w.cursor = it->second.record.hCursor;
  w.style = dwStyle;
  w.title = lpWindowName ? lpWindowName : "";
  w.visible = (dwStyle & WS_VISIBLE) != 0;
  w.invalid = w.visible;
  // CW_USEDEFAULT positions and sizes fall to 0, and negative sizes clamp to 0.
  w.x = X == CW_USEDEFAULT ? 0 : X;
  w.y = X == CW_USEDEFAULT ? 0 : Y;
  w.width = nWidth == CW_USEDEFAULT ? 0 : std::max(0, nWidth);
  w.height = nWidth == CW_USEDEFAULT ? 0 : std::max(0, nHeight);

  if (hWndParent) {
    w.parent = hWndParent;
    w.id = int(hMenu);
    // A child draws into a zero-filled backing of width times height pixels, which the status
    // window's painting writes into; top-level windows get none.
    w.backing.assign(size_t(w.width) * w.height, 0);
  } else {
    if (!EnsureVideo()) return Fail(ERROR_REQUIRES_INTERACTIVE_WINDOWSTATION, NoVideoReason());
    // Top-level sides must be 1 to 16384 pixels, the same cap MoveWindow clamps to.
    if (w.width <= 0 || w.height <= 0 || w.width > 16384 || w.height > 16384) return Fail(ERROR_INVALID_PARAMETER);
    SetGlAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | (w.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if ((dwStyle & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
    // May change x, y, width and height before they reach SDL.
    if (MakeFullScreen(w)) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Checked first so that a compositor already gone ends the run. The guard's block ends its
    // watcher as soon as SDL_CreateWindow returns.
    EndIfWaylandGone();
    {
      WaylandGuard guard;
      w.sdl = SDL_CreateWindow(w.title.c_str(), w.x, w.y, w.width, w.height, flags);
    }
    if (!w.sdl) {
      // Ends the run if the display was lost; otherwise the failure is reported with SDL's
      // message.
      EndIfDisplayGone();
      return Fail(ERROR_NOT_ENOUGH_MEMORY, SDL_GetError());
    }
    if ((dwStyle & WS_CAPTION) == WS_CAPTION) SayIfUndecorated();
  }

  HWND hwnd = Windows().Add(std::move(w));
  if (!hwnd) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  Window* created = Windows().Get(hwnd);
  if (created->sdl) {
    // Stored so that WindowOfSdl can map SDL events back to this handle.
    SDL_SetWindowData(created->sdl, "hwnd", reinterpret_cast<void*>(uintptr_t(hwnd)));
    ApplyCursor(created->cursor);
    ApplyIcon(created->sdl, it->second.record.hIcon);
  }
  if (Window* parent = Windows().Get(hWndParent)) parent->children.push_back(hwnd);

  // A procedure that refuses the window has usually said why already.
  const uint64_t failures = FailuresSoFar();
  // The count taken before WM_CREATE keeps a procedure's own failure as the last error;
  // ERROR_CANCELLED is set only when the procedure reported none.
  if (created->proc(hwnd, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(hwnd);
    if (FailuresSoFar() == failures) Fail(ERROR_CANCELLED);
    return 0;
  }
  // WM_CREATE may itself have destroyed the window.
  return Windows().Get(hwnd) ? hwnd : Fail(ERROR_INVALID_WINDOW_HANDLE);
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  Window* w = Windows().Get(hWnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  BOOL was_visible = w->visible;
  // Any command but SW_HIDE shows the window. A newly shown window is marked invalid so that
  // UpdateWindow paints it. The previous visibility is returned.
  w->visible = nCmdShow != SW_HIDE;
  if (w->visible) {
    w->style |= WS_VISIBLE;
    if (!was_visible) w->invalid = true;
  } else {
    w->style &= ~WS_VISIBLE;
  }
  if (w->sdl) {
    // Showing a window waits on the compositor as its creation does.
    WaylandGuard guard;
    if (w->visible) SDL_ShowWindow(w->sdl);
    else SDL_HideWindow(w->sdl);
  }
  return was_visible;
}

BOOL UpdateWindow(HWND hWnd) {
  Window* w = Windows().Get(hWnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  // Sends WM_PAINT synchronously only when the window is visible and invalid; BeginPaint then
  // clears invalid.
  if (w->visible && w->invalid) SendMessageA(hWnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL DestroyWindow(HWND hWnd) {
  Window* w = Windows().Get(hWnd);
  // A window in mid-destruction is refused like a missing one.
  if (!w || w->destroying) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  DestroyTree(hWnd);
  return TRUE;
}

BOOL IsWindow(HWND hWnd) { return Windows().Get(hWnd) != nullptr; }

int GetSystemMetrics(int nIndex) {
  if (nIndex != SM_CXSCREEN && nIndex != SM_CYSCREEN) return Fail(ERROR_INVALID_PARAMETER);
  if (!EnsureVideo()) return Fail(ERROR_REQUIRES_INTERACTIVE_WINDOWSTATION, NoVideoReason());
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return Fail(ERROR_NOT_SUPPORTED, SDL_GetError());
  return nIndex == SM_CXSCREEN ? mode.w : mode.h;
}

HWND GetParent(HWND hWnd) {
  Window* w = Windows().Get(hWnd);
  return w ? w->parent : Fail(ERROR_INVALID_WINDOW_HANDLE);
}

int GetDlgCtrlID(HWND hWnd) {
  Window* w = Windows().Get(hWnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  // The id is stored only for children, so top-level windows report 0.
  return w->parent ? w->id : 0;
}

BOOL GetWindowRect(HWND hWnd, RECT* lpRect) {
  Window* w = Windows().Get(hWnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  if (!lpRect) return Fail(ERROR_INVALID_PARAMETER);
  POINT origin = ClientOriginOnScreen(hWnd);
  int left = 0, top = 0, right = 0, bottom = 0;
  // Only top-level windows get a frame. A captioned one with its client origin at (100, 200) and
  // 640 by 480 yields (97, 181, 743, 683).
  if (!w->parent) FrameOf(w->style, &left, &top, &right, &bottom);
  lpRect->left = origin.x - left;
  lpRect->top = origin.y - top;
  lpRect->right = origin.x + w->width + right;
  lpRect->bottom = origin.y + w->height + bottom;
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, RECT* lpRect) {
  Window* w = Windows().Get(hWnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  if (!lpRect) return Fail(ERROR_INVALID_PARAMETER);
  *lpRect = RECT{0, 0, w->width, w->height};
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  Window* w = Windows().Get(hWnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  // Sizes are clamped to 0..16384 before either path uses them.
  nWidth = std::clamp(nWidth, 0, 16384);
  nHeight = std::clamp(nHeight, 0, 16384);
  if (w->sdl) {
    // A top-level window's X and Y name its outer corner.
    int left = 0, top = 0, right = 0, bottom = 0;
    FrameOf(w->style, &left, &top, &right, &bottom);
    // For a top-level window, the size given is the outer size, less the frame, and at least 1. A
    // captioned window moved to (0, 0) at 646 by 502 gets its client area at (3, 19), sized 640 by
    // 480.
    int cw = std::max(1, nWidth - left - right), ch = std::max(1, nHeight - top - bottom);
    SDL_SetWindowPosition(w->sdl, X + left, Y + top);
    SDL_SetWindowSize(w->sdl, cw, ch);
    w->width = cw;
    w->height = ch;
  } else {
    w->x = X;
    w->y = Y;
    // The backing is reallocated and cleared only when the size changes, so a plain move keeps its
    // pixels.
    if (w->width != nWidth || w->height != nHeight) {
      w->width = nWidth;
      w->height = nHeight;
      w->backing.assign(size_t(nWidth) * nHeight, 0);
    }
  }
  if (bRepaint) w->invalid = true;
  return TRUE;
}

// The rectangle and erase flag are ignored: the whole window is marked.
BOOL InvalidateRect(HWND hWnd, const RECT*, BOOL) {
  Window* w = Windows().Get(hWnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  w->invalid = true;
  return TRUE;
}

int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw) {
  Window* w = Windows().Get(hWnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  GdiObject* rgn = GdiObjects().Get(hRgn);
  // A null hRgn is accepted and removes the window's region.
  if (hRgn && (!rgn || rgn->kind != GdiKind::Region)) return Fail(ERROR_INVALID_HANDLE);
  // Setting the same region again does not delete it.
  if (w->region && w->region != hRgn) {
    if (GdiObject* old = GdiObjects().Get(w->region)) old->selected_count = 0;
    DeleteObject(w->region);
  }
  w->region = hRgn;
  // The system owns the region now: the application can no longer delete it.
  if (rgn) rgn->selected_count = 1;
  if (bRedraw) w->invalid = true;
  return 1;
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  Window* w = Windows().Get(hWnd);
  // Only GWLP_WNDPROC is handled; other indices and bad handles return 0 without recording a
  // failure.
  if (!w || nIndex != GWLP_WNDPROC) return 0;
  const WNDPROC previous = w->proc;
  w->proc = reinterpret_cast<WNDPROC>(dwNewLong);
  return reinterpret_cast<LONG_PTR>(previous);
}

BOOL SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData) {
  Window* w = Windows().Get(hWnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  if (!lpString) return Fail(ERROR_INVALID_PARAMETER);
  // Setting a name already present replaces its value.
  w->props[lpString] = hData;
  return TRUE;
}

HANDLE GetPropA(HWND hWnd, LPCSTR lpString) {
  Window* w = Windows().Get(hWnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  if (!lpString) return Fail(ERROR_INVALID_PARAMETER);
  auto it = w->props.find(lpString);
  // A missing property reads as 0 and records no failure, so it cannot be told from a stored 0.
  return it == w->props.end() ? 0 : it->second;
}

HANDLE RemovePropA(HWND hWnd, LPCSTR lpString) {
  Window* w = Windows().Get(hWnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  if (!lpString) return Fail(ERROR_INVALID_PARAMETER);
  auto it = w->props.find(lpString);
  if (it == w->props.end()) return 0;
  HANDLE value = it->second;
  w->props.erase(it);
  return value;
}

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint) {
  Window* w = Windows().Get(hWnd);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  if (!lpPaint) return Fail(ERROR_INVALID_PARAMETER);
  // Each BeginPaint adds a device context tied to the window and only EndPaint removes it, so the
  // calls must pair.
  DeviceContext dc;
  dc.window = hWnd;
  HDC hdc = DeviceContexts().Add(dc);
  if (!hdc) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  *lpPaint = PAINTSTRUCT{};
  lpPaint->hdc = hdc;
  // The paint rectangle is always the whole client area, and from here on the window counts as
  // valid.
  lpPaint->rcPaint = RECT{0, 0, w->width, w->height};
  w->invalid = false;
  return hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (!lpPaint) return Fail(ERROR_INVALID_PARAMETER);
  DeviceContext* dc = DeviceContexts().Get(lpPaint->hdc);
  // The context must come from a BeginPaint for this very window.
  if (!dc || dc->window != hWnd) return Fail(ERROR_DC_NOT_FOUND);
  DeviceContexts().Remove(lpPaint->hdc);
  return TRUE;
}
