// Message boxes, cursors and icons, and the status window.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "internal.h"

namespace platform {
namespace {

// When set, MessageBoxA hands every box to this hook and shows nothing itself. The hook's return
// value is the answer.
PlatformMessageBoxHook g_message_box_hook = nullptr;

// One entry of the cursor table, shared by system cursors, system icons and cursors read from
// files. The entry holds the SDL cursor and the surface that were made for it.
struct Cursor {
  int id = 0;  // the system cursor's number, 0 for one loaded from a file
  SDL_Cursor* cursor = nullptr;
  SDL_Surface* image = nullptr;  // cursors from files, also used as icons
};
// Made on first use and kept for the program's life, so the handles from LoadCursorA, LoadIconA
// and LoadCursorFromFileA all name entries of the one table that ApplyCursor and ApplyIcon look
// up.
HandleTable<Cursor, kCursorHandle>& Cursors() {
  static HandleTable<Cursor, kCursorHandle> table;
  return table;
}

// Maps a cursor number to the SDL cursor shown for it. It returns false for any number not listed,
// and SystemCursor then refuses that number.
bool SystemCursorOf(int id, SDL_SystemCursor* out) {
  switch (id) {
    case 32512: *out = SDL_SYSTEM_CURSOR_ARROW; return true;
    case 32513: *out = SDL_SYSTEM_CURSOR_IBEAM; return true;
    case 32514: *out = SDL_SYSTEM_CURSOR_WAIT; return true;
    case 32515: *out = SDL_SYSTEM_CURSOR_CROSSHAIR; return true;
    case 32516: *out = SDL_SYSTEM_CURSOR_ARROW; return true;  // no up arrow in SDL
    case 32640: *out = SDL_SYSTEM_CURSOR_SIZEALL; return true;
    case 32642: *out = SDL_SYSTEM_CURSOR_SIZENWSE; return true;
    case 32643: *out = SDL_SYSTEM_CURSOR_SIZENESW; return true;
    case 32644: *out = SDL_SYSTEM_CURSOR_SIZEWE; return true;
    case 32645: *out = SDL_SYSTEM_CURSOR_SIZENS; return true;
    case 32646: *out = SDL_SYSTEM_CURSOR_SIZEALL; return true;
    case 32648: *out = SDL_SYSTEM_CURSOR_NO; return true;
    case 32649: *out = SDL_SYSTEM_CURSOR_HAND; return true;
    case 32650: *out = SDL_SYSTEM_CURSOR_WAITARROW; return true;
    case 32651: *out = SDL_SYSTEM_CURSOR_ARROW; return true;  // no help cursor in SDL
    default: return false;
  }
}

// Gives one handle per system cursor or icon: the table is searched for an entry with the same key
// before a new one is added, so asking twice gives the same handle. Icons are kept under the
// negated number, so cursor 32512 (key 32512) and icon 32512 (key -32512) are separate entries. An
// icon entry gets neither an SDL cursor nor an image.
HCURSOR SystemCursor(LPCSTR name, bool icon) {
  uintptr_t id = reinterpret_cast<uintptr_t>(name);
  // A pointer value above 0xFFFF is a string name rather than a number.
  if (id > 0xFFFF) return 0;  // named resources: this program has none
  SDL_SystemCursor kind;
  // Icons take only the number 32512, and cursors take only the numbers SystemCursorOf lists.
  // `kind` is read only after SystemCursorOf has set it.
  if (icon ? id != 32512 : !SystemCursorOf(int(id), &kind)) return 0;
  int key = icon ? -int(id) : int(id);
  HCURSOR found = 0;
  Cursors().ForEach([&](HANDLE h, Cursor& c) {
    if (c.id == key) found = h;
  });
  if (found) return found;
  Cursor c;
  c.id = key;
  // Without video the entry is still added with no SDL cursor, so ApplyCursor leaves the pointer
  // as it is for this handle.
  if (!icon && EnsureVideo()) c.cursor = SDL_CreateSystemCursor(kind);
  return Cursors().Add(c);
}

// The last fallback prints the caption and text to stderr. Only a yes/no box reads a line from
// stdin, and any other box answers IDOK at once. Example: "s", "si" or "yes" gives IDYES, while an
// empty line, end of input or anything else gives IDNO.
int AskOnTerminal(LPCSTR text, LPCSTR caption, UINT type) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  // The low four bits of the type choose the buttons.
  bool yes_no = (type & 0xF) == MB_YESNO;
  if (!yes_no) return IDOK;
  if (!isatty(STDIN_FILENO)) return IDNO;  // the Escape-key answer
  std::fprintf(stderr, "[s/N] ");
  char line[16] = {0};
  if (!std::fgets(line, sizeof line, stdin)) return IDNO;
  return (line[0] == 's' || line[0] == 'S' || line[0] == 'y' || line[0] == 'Y') ? IDYES : IDNO;
}

constexpr const char* kStatusClass = "msctls_statusbar32";

// Text messages go to StatusTextMessage first. SB_SETPARTS copies wParam ints from lParam, at most
// 256, as the part edges. Everything else goes to DefWindowProcA.
LRESULT StatusProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (StatusTextMessage(hwnd, msg, wParam, lParam, &result)) return result;
  if (msg == SB_SETPARTS) {
    Window* w = Windows().Get(hwnd);
    const int* edges = reinterpret_cast<const int*>(lParam);
    if (!w || wParam < 0 || wParam > 256) return FALSE;
    // A null lParam leaves the window with no parts.
    w->status_parts.assign(edges ? edges : nullptr, edges ? edges + wParam : nullptr);
    return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace
}  // namespace platform

using namespace platform;

void PlatformSetMessageBoxHook(PlatformMessageBoxHook hook) { g_message_box_hook = hook; }

// In a yes/no box Return means Yes and Escape means No. Any other box has one OK button that
// answers both keys. An error icon is used unless the box is yes/no.
int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  if (g_message_box_hook) return g_message_box_hook(lpText, lpCaption, uType);
  bool yes_no = (uType & 0xF) == MB_YESNO;
  SDL_MessageBoxButtonData buttons[2];
  int count;
  if (yes_no) {
    buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
    buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
    count = 2;
  } else {
    buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
    count = 1;
  }
  SDL_MessageBoxData data{};
  data.flags = (yes_no ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_ERROR) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.title = lpCaption ? lpCaption : "";
  data.message = lpText ? lpText : "";
  data.numbuttons = count;
  data.buttons = buttons;
  // As with windows, a busy X server may refuse the box's connection once.
  const int attempts = (SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY")) ? 3 : 1;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    int answer = 0;
    // A box closed without a button gives the Escape-key answer.
    if (SDL_ShowMessageBox(&data, &answer) == 0) return answer > 0 ? answer : yes_no ? IDNO : IDOK;
  }
  // Reached only when every SDL attempt has failed.
  return AskOnTerminal(lpText, lpCaption, uType);
}

HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  return hInstance ? 0 : SystemCursor(lpCursorName, false);
}

HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  return hInstance ? 0 : SystemCursor(lpIconName, true);
}

// Returns 0 for an empty name, an unreadable file or a full table. When the table is full, the SDL
// cursor and surface made here are freed. The cursor's hot spot is its top-left pixel.
HCURSOR LoadCursorFromFileA(LPCSTR lpFileName) {
  if (!lpFileName || !*lpFileName) return 0;
  SDL_Surface* image = LoadBmpSurface(lpFileName);
  if (!image) return 0;
  Cursor c;
  c.image = image;
  if (EnsureVideo()) c.cursor = SDL_CreateColorCursor(image, 0, 0);
  HCURSOR handle = Cursors().Add(c);
  if (!handle) {
    if (c.cursor) SDL_FreeCursor(c.cursor);
    SDL_FreeSurface(image);
  }
  return handle;
}

// Registers the status class on first use. It then makes the bar as a child of the parent's full
// width and fixed height, placed against the parent's bottom edge as the parent's size stands at
// this call.
HWND CreateStatusWindowA(LONG style, LPCSTR lpszText, HWND hwndParent, UINT wID) {
  Window* parent = Windows().Get(hwndParent);
  if (!parent) return 0;
  WNDCLASSEXA info;
  if (!GetClassInfoExA(0, kStatusClass, &info)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = StatusProc;
    wc.lpszClassName = kStatusClass;
    RegisterClassA(&wc);
  }
  const int height = PLATFORM_STATUS_BAR_HEIGHT;
  return CreateWindowExA(0, kStatusClass, lpszText, DWORD(style), 0, parent->height - height, parent->width,
                         height, hwndParent, HMENU(wID), 0, nullptr);
}

namespace platform {

// The cursor a window's class names, shown while the pointer is over it.
void ApplyCursor(HCURSOR cursor) {
  Cursor* c = Cursors().Get(cursor);
  if (c && c->cursor) SDL_SetCursor(c->cursor);
}

// A class icon loaded from a file becomes the window's icon.
void ApplyIcon(SDL_Window* window, HICON icon) {
  Cursor* c = Cursors().Get(icon);
  if (window && c && c->image) SDL_SetWindowIcon(window, c->image);
}

}  // namespace platform
