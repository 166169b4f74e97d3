// Cursors and icons: the system's cursors by their numbers, cursors read
// from files (which also serve as icons), and the application icon.
#include "internal.h"

namespace platform {
namespace {

bool SystemCursorOf(LPCSTR id, SDL_SystemCursor* out) {
  struct Pair {
    LPCSTR id;
    SDL_SystemCursor cursor;
  };
  // SDL has no up arrow and no help cursor: both show the arrow.
  static const Pair kCursors[] = {
      {IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW},       {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},
      {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT},         {IDC_CROSS, SDL_SYSTEM_CURSOR_CROSSHAIR},
      {IDC_UPARROW, SDL_SYSTEM_CURSOR_ARROW},     {IDC_SIZE, SDL_SYSTEM_CURSOR_SIZEALL},
      {IDC_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENWSE}, {IDC_SIZENESW, SDL_SYSTEM_CURSOR_SIZENESW},
      {IDC_SIZEWE, SDL_SYSTEM_CURSOR_SIZEWE},     {IDC_SIZENS, SDL_SYSTEM_CURSOR_SIZENS},
      {IDC_SIZEALL, SDL_SYSTEM_CURSOR_SIZEALL},   {IDC_NO, SDL_SYSTEM_CURSOR_NO},
      {IDC_HAND, SDL_SYSTEM_CURSOR_HAND},         {IDC_APPSTARTING, SDL_SYSTEM_CURSOR_WAITARROW},
      {IDC_HELP, SDL_SYSTEM_CURSOR_ARROW},
  };
  for (const Pair& p : kCursors)
    if (p.id == id) {
      *out = p.cursor;
      return true;
    }
  return false;
}

// A system cursor or icon: one handle for each, made when first asked for.
HCURSOR SystemCursor(LPCSTR name, bool icon) {
  const uintptr_t id = reinterpret_cast<uintptr_t>(name);
  if (id > 0xFFFF) return Fail(ERROR_RESOURCE_NAME_NOT_FOUND);  // named resources: this program has none
  SDL_SystemCursor kind = SDL_SYSTEM_CURSOR_ARROW;
  if (icon ? name != IDI_APPLICATION : !SystemCursorOf(name, &kind)) return Fail(ERROR_RESOURCE_NAME_NOT_FOUND);
  const int key = icon ? -int(id) : int(id);
  HCURSOR found = 0;
  Cursors().ForEach([&](HANDLE h, Cursor& c) {
    if (c.id == key) found = h;
  });
  if (found) return found;
  Cursor c;
  c.id = key;
  if (!icon && EnsureVideo()) c.cursor = SDL_CreateSystemCursor(kind);
  const HCURSOR handle = Cursors().Add(c);
  if (!handle) {
    if (c.cursor) SDL_FreeCursor(c.cursor);
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return handle;
}

}  // namespace

void ApplyCursor(HCURSOR cursor) {
  Cursor* c = Cursors().Get(cursor);
  if (c && c->cursor) SDL_SetCursor(c->cursor);
}

void ApplyIcon(SDL_Window* window, HICON icon) {
  Cursor* c = Cursors().Get(icon);
  if (window && c && c->image) SDL_SetWindowIcon(window, c->image);
}

}  // namespace platform

using namespace platform;

HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  return hInstance ? Fail(ERROR_RESOURCE_NAME_NOT_FOUND) : SystemCursor(lpCursorName, false);
}

HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  return hInstance ? Fail(ERROR_RESOURCE_NAME_NOT_FOUND) : SystemCursor(lpIconName, true);
}

HCURSOR LoadCursorFromFileA(LPCSTR lpFileName) {
  if (!lpFileName || !*lpFileName) return Fail(ERROR_INVALID_PARAMETER);
  SDL_Surface* image = LoadBmpSurface(lpFileName);
  if (!image) return 0;  // LoadBmpSurface has said why
  Cursor c;
  c.image = image;
  if (EnsureVideo()) c.cursor = SDL_CreateColorCursor(image, 0, 0);
  HCURSOR handle = Cursors().Add(c);
  if (!handle) {
    if (c.cursor) SDL_FreeCursor(c.cursor);
    SDL_FreeSurface(image);
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return handle;
}
