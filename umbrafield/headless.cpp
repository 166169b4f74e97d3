// The demo's start-up on SDL's offscreen driver, with a real GL context and
// no window on any screen, and the pictures read back from it.
#include "headless.h"

#include <SDL.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace umbrafield {

namespace {

int AnswerNo(LPCSTR, LPCSTR, UINT) { return IDNO; }

// Tried first and apart, so that a machine without GL gets one plain line
// from the program instead of the library's fatal message and exit. Video and
// the GL library stay loaded after the try: unloading the driver here and
// loading it again for the window would leave the first load's allocations
// at addresses that later belong to other libraries.
bool GlContextCanBeMade() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GL_LoadLibrary(nullptr) != 0) {
    std::fprintf(stderr, "%s: no GL context can be made without a display: %s\n", program_invocation_short_name,
                 SDL_GetError());
    return false;
  }
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context)
    std::fprintf(stderr, "%s: no GL context can be made without a display: %s\n", program_invocation_short_name,
                 SDL_GetError());
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  return context != nullptr;
}

}  // namespace

bool StartHeadless(void (*start)(bool full_screen)) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!GlContextCanBeMade()) return false;
  PlatformSetMessageBoxHook(AnswerNo);
  PlatformSetSwapInterval(0);
  UseTextureDir();
  start(AskFullScreen());
  return true;
}

std::vector<unsigned char> ReadBackBuffer() {
  const int w = lumicore::Width, h = lumicore::Height;
  std::vector<unsigned char> rgb(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0) * 3);
  if (rgb.empty()) return rgb;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

bool WritePng(const char* path, int w, int h, const std::vector<unsigned char>& rgb_bottom_up) {
  if (w <= 0 || h <= 0 || rgb_bottom_up.size() < size_t(w) * size_t(h) * 3) return false;
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // GL's rows run bottom-up; PNG's top-down.
  for (int y = h - 1; y >= 0; --y) png_write_row(png, &rgb_bottom_up[size_t(y) * w * 3]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

std::string PicturePath(const std::string& out) {
  return !out.empty() && out.front() == '/' ? out : WorkingDir() + "/" + out;
}

namespace {

std::vector<unsigned char> g_last_frame;

void CaptureLastFrame() { g_last_frame = ReadBackBuffer(); }

}  // namespace

int WriteLastFrame(const std::string& path, const std::string& out, long frame,
                   void (*pass)(void (*before_swap)())) {
  SkipToFrame(frame);
  pass(CaptureLastFrame);
  const int w = lumicore::Width, h = lumicore::Height;
  lumicore::DeleteOGLWindow();
  if (!WritePng(path.c_str(), w, h, g_last_frame)) {
    std::fprintf(stderr, "%s: cannot write %s\n", program_invocation_short_name, path.c_str());
    return 1;
  }
  std::printf("%s\n", out.c_str());
  return 0;
}

}  // namespace umbrafield
