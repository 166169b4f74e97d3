// The pixel format of a window, its GL contexts and the buffer swap.
#include "internal.h"

namespace platform {

namespace {

// The context last made current through wglMakeCurrent, 0 for none; wglDeleteContext and
// PlatformSetSwapInterval consult it.
HGLRC g_current = 0;
// Applied on each successful wglMakeCurrent, so every context gets it once made current.
int g_swap_interval = 1;

// The one format every window offers: what CreateWindowExA asked SDL for.
constexpr int kFormat = 1;

// Null for memory DCs and for child windows, which have no SDL window. GL therefore works only on
// top-level windows.
Window* WindowOfDc(HDC hdc) {
  DeviceContext* dc = DeviceContexts().Get(hdc);
  if (!dc || dc->memory) return nullptr;
  Window* w = Windows().Get(dc->window);
  return w && w->sdl ? w : nullptr;
}

}  // namespace
}  // namespace platform

using namespace platform;

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
  if (!WindowOfDc(hdc)) return Fail(ERROR_INVALID_HANDLE);
  if (!ppfd || ppfd->nSize != sizeof(PIXELFORMATDESCRIPTOR) || ppfd->nVersion != 1) return Fail(ERROR_INVALID_PARAMETER);
  // Colour-index formats and surfaces GL cannot draw on are not offered.
  if (ppfd->iPixelType != PFD_TYPE_RGBA || !(ppfd->dwFlags & PFD_SUPPORT_OPENGL))
    return Fail(ERROR_INVALID_PIXEL_FORMAT);
  // Every remaining field of the descriptor is accepted as it is.
  return kFormat;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR*) {
  Window* w = WindowOfDc(hdc);
  if (!w) return Fail(ERROR_INVALID_HANDLE);
  // A window's pixel format is set once.
  if (format != kFormat || w->pixel_format != 0) return Fail(ERROR_INVALID_PIXEL_FORMAT);
  w->pixel_format = format;
  return TRUE;
}

HGLRC wglCreateContext(HDC hdc) {
  Window* w = WindowOfDc(hdc);
  if (!w) return Fail(ERROR_INVALID_HANDLE);
  if (w->pixel_format == 0) return Fail(ERROR_INVALID_PIXEL_FORMAT);
  SDL_Window* previous_window = SDL_GL_GetCurrentWindow();
  SDL_GLContext previous = SDL_GL_GetCurrentContext();
  SDL_GLContext context = SDL_GL_CreateContext(w->sdl);
  if (!context) return Fail(ERROR_NOT_SUPPORTED, SDL_GetError());
  // SDL makes a new context current; Windows does not.
  SDL_GL_MakeCurrent(previous_window, previous);
  // The DC exists here, because WindowOfDc found its window.
  HGLRC handle = GlContexts().Add(GlContext{context, DeviceContexts().Get(hdc)->window});
  if (!handle) {
    SDL_GL_DeleteContext(context);
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return handle;
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  if (!hglrc) {
    // Without the video check, SDL would be asked to release a context when video never started.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GL_MakeCurrent(nullptr, nullptr);
    g_current = 0;
    return TRUE;
  }
  Window* w = WindowOfDc(hdc);
  GlContext* c = GlContexts().Get(hglrc);
  if (!w || !c) return Fail(ERROR_INVALID_HANDLE);
  if (w->pixel_format == 0) return Fail(ERROR_INVALID_PIXEL_FORMAT);
  if (SDL_GL_MakeCurrent(w->sdl, c->context) != 0) return Fail(ERROR_NOT_SUPPORTED, SDL_GetError());
  SDL_GL_SetSwapInterval(g_swap_interval);
  g_current = hglrc;
  return TRUE;
}

BOOL wglDeleteContext(HGLRC hglrc) {
  GlContext* c = GlContexts().Get(hglrc);
  if (!c) return Fail(ERROR_INVALID_HANDLE);
  // The context is released before deletion, so neither SDL nor g_current is left holding a
  // deleted context.
  if (g_current == hglrc) wglMakeCurrent(0, 0);
  SDL_GL_DeleteContext(c->context);
  GlContexts().Remove(hglrc);
  return TRUE;
}

BOOL SwapBuffers(HDC hdc) {
  DeviceContext* dc = DeviceContexts().Get(hdc);
  Window* w = WindowOfDc(hdc);
  if (!w) return Fail(ERROR_INVALID_HANDLE);
  if (w->pixel_format == 0) return Fail(ERROR_INVALID_PIXEL_FORMAT);
  // Child windows are drawn into the back buffer before the swap, so they appear in the same
  // frame.
  if (!w->children.empty()) ComposeChildren(dc->window);
  SDL_GL_SwapWindow(w->sdl);
  return TRUE;
}

void PlatformSetSwapInterval(int interval) {
  g_swap_interval = interval;
  // The value is kept for later contexts but applied now only if some context is current.
  if (g_current) SDL_GL_SetSwapInterval(interval);
}
