// The layer's state: the handle tables every object lives in, the one
// module, and the start of SDL's video subsystem on the display the
// environment names.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "internal.h"

namespace platform {

// Each table is made on first use, so that none depends on the order in
// which static objects of other files are constructed.
template <class Table>
Table& TableOf() {
  static Table table;
  return table;
}

WindowTable& Windows() { return TableOf<WindowTable>(); }
GdiTable& GdiObjects() { return TableOf<GdiTable>(); }
DcTable& DeviceContexts() { return TableOf<DcTable>(); }
CursorTable& Cursors() { return TableOf<CursorTable>(); }
GlContextTable& GlContexts() { return TableOf<GlContextTable>(); }
GlobalTable& GlobalBlocks() { return TableOf<GlobalTable>(); }

namespace {

// How video start-up went: 0 untried, 1 working, -1 no window can be shown.
struct VideoStart {
  int state = 0;
  std::string reason;  // why not, in words for the user
  bool told = false;   // the reason has been said, or handed to the program
};

VideoStart& Video() {
  static VideoStart video;
  return video;
}

const char* Named(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value && *value ? value : nullptr;
}

// Where a Wayland display's socket would be; libwayland complains on stderr
// about every connection it cannot make, so a socket that is not there is
// not tried.
bool WaylandSocketExists(const char* name) {
  std::string path = name;
  if (name[0] != '/') {
    const char* dir = Named("XDG_RUNTIME_DIR");
    if (!dir) return false;
    path = std::string(dir) + "/" + name;
  }
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Tries the driver given, or SDL's choice by SDL_VIDEODRIVER when none is.
bool TryDriver(const char* driver, int attempts) {
  if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) SDL_Delay(200);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  return false;
}

// A window needs a display the environment names: X11 where DISPLAY is set,
// else Wayland where WAYLAND_DISPLAY is. SDL left to itself would also try
// the drivers of other displays, each complaining in its own words, and fall
// back on invisible ones. A driver named by SDL_VIDEODRIVER is the user's
// choice (the headless tools and the tests name "offscreen") and is tried
// alone.
bool StartVideo(std::string* reason) {
  // A busy X server refuses a connection now and then: a named display gets
  // a few more tries before the program gives up on it.
  constexpr int kDisplayAttempts = 5;
  const char* wanted = Named("SDL_VIDEODRIVER");
  const char* x11 = Named("DISPLAY");
  const char* wayland = Named("WAYLAND_DISPLAY");
  if (wanted) {
    if (TryDriver(nullptr, 1)) return true;
    *reason = std::string("the video driver \"") + wanted + "\" named by SDL_VIDEODRIVER does not start (" +
              SDL_GetError() + ")";
  } else if (x11) {
    if (TryDriver("x11", kDisplayAttempts)) return true;
    *reason = std::string("the display ") + x11 + " cannot be opened";
  } else if (wayland) {
    if (WaylandSocketExists(wayland) && TryDriver("wayland", kDisplayAttempts)) return true;
    *reason = std::string("the Wayland display ") + wayland + " cannot be opened";
  } else {
    *reason = "DISPLAY is not set";
  }
  return false;
}

}  // namespace

bool EnsureVideo() {
  VideoStart& video = Video();
  if (video.state == 0) {
    // EGL under X11 gives a 24-bit depth buffer and a working swap interval.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SDL would turn SIGINT and SIGTERM into a quit event, which nothing
    // reads while a program asks its question or writes its picture, and
    // which would end a run as if its window had been closed. Left alone,
    // they and SIGHUP end the program at once, as the signal says.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ChooseDecorations();
    video.state = StartVideo(&video.reason) ? 1 : -1;
    if (video.state == 1) {
      const char* driver = SDL_GetCurrentVideoDriver();
      if (SDL_strcmp(driver, "x11") == 0) WatchX11Display();
      if (SDL_strcmp(driver, "wayland") == 0) WatchWaylandDisplay();
      // Keep GL loaded for the whole run: SDL would unload the driver with
      // the last GL window and load it again with the next one.
      SDL_GL_LoadLibrary(nullptr);
    }
  }
  if (video.state != 1 && !video.told) {
    video.told = true;
    std::fprintf(stderr, "%s: no window can be shown: %s\n", program_invocation_short_name, video.reason.c_str());
  }
  return video.state == 1;
}

const char* NoVideoReason() { return Video().reason.c_str(); }

void EndIfDisplayGone() {
  EndIfX11DisplayGone();
  EndIfWaylandGone();
}

}  // namespace platform

BOOL PlatformOpenDisplay(const char** reason) {
  platform::VideoStart& video = platform::Video();
  // The program says it in its own words.
  if (video.state == 0) video.told = true;
  const bool open = platform::EnsureVideo();
  if (reason) *reason = open ? nullptr : video.reason.c_str();
  if (!open) return platform::Fail(ERROR_REQUIRES_INTERACTIVE_WINDOWSTATION, video.reason.c_str());
  return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
  // One module: the program itself.
  if (lpModuleName) return platform::Fail(ERROR_MOD_NOT_FOUND);
  return HMODULE((uint32_t(platform::kModuleHandle) << 28) | 1);
}
