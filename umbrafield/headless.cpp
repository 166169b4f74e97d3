// The demo's start-up on SDL's offscreen driver, with a real GL context and
// no window on any screen, and the pictures read back from it.
#include "headless.h"

#include <SDL.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace umbrafield {

namespace {

int AnswerNo(LPCSTR, LPCSTR, UINT) { return IDNO; }

// Tried first and apart, so that a machine without GL gets one plain line
// from the program instead of the library's fatal message and exit. Video and
// the GL library stay loaded after the try: unloading the driver here and
// loading it again for the window would leave the first load's allocations
// at addresses that later belong to other libraries.
// The platform starts video, so that signals end the run as they do in the
// windowed programs.
bool GlContextCanBeMade() {
  const char* reason = nullptr;
  if (!PlatformOpenDisplay(&reason) || SDL_GL_LoadLibrary(nullptr) != 0) {
    std::fprintf(stderr, "%s: no GL context can be made without a display: %s\n", program_invocation_short_name,
                 reason ? reason : SDL_GetError());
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

namespace {

// The picture is written under a temporary name beside its own and renamed
// once whole, so that a run ended part-way (by a signal, a full disk) never
// leaves half a picture under the name asked for. A signal meanwhile removes
// the temporary file and then ends the program as the signal says; the
// handler may only unlink and raise, so the name waits for it here.
char g_partial[PATH_MAX];
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemovePartialAndEnd(int signal) {
  if (g_partial[0]) unlink(g_partial);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Handles the ending signals that end the program as they stand (a program
// started with one ignored keeps it ignored); the destructor puts back what
// it found.
class PartialFile {
 public:
  explicit PartialFile(const char* path) {
    struct sigaction remove {};
    remove.sa_handler = RemovePartialAndEnd;
    sigfillset(&remove.sa_mask);
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], nullptr, &previous_[i]);
      if (previous_[i].sa_handler == SIG_DFL) sigaction(kEndingSignals[i], &remove, nullptr);
    }
    const int fd = std::snprintf(g_partial, sizeof g_partial, "%s.XXXXXX", path) < int(sizeof g_partial)
                       ? mkstemp(g_partial)
                       : -1;
    if (fd < 0) {
      g_partial[0] = 0;
      return;
    }
    // mkstemp makes the file for its owner alone; a picture is as any file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    file_ = fdopen(fd, "wb");
    if (!file_) close(fd);
  }
  ~PartialFile() {
    if (file_) std::fclose(file_);
    if (!kept_ && g_partial[0]) unlink(g_partial);
    g_partial[0] = 0;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
      if (previous_[i].sa_handler == SIG_DFL) sigaction(kEndingSignals[i], &previous_[i], nullptr);
  }
  FILE* file() const { return file_; }
  // Closes the file and gives it its name; false when either fails.
  bool Keep(const char* path) {
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    kept_ = closed && std::rename(g_partial, path) == 0;
    return kept_;
  }

 private:
  FILE* file_ = nullptr;
  bool kept_ = false;
  struct sigaction previous_[std::size(kEndingSignals)] = {};
};

}  // namespace

bool WritePng(const char* path, int w, int h, const std::vector<unsigned char>& rgb_bottom_up) {
  if (w <= 0 || h <= 0 || rgb_bottom_up.size() < size_t(w) * size_t(h) * 3) return false;
  PartialFile partial(path);
  FILE* f = partial.file();
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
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
  return partial.Keep(path);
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
