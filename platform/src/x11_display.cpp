// The X11 display under SDL's video driver, watched for the two ways a run
// can lose its window from outside: the connection to the display ends (the
// X server went away, or closed the program's connection), or another client
// destroys a window of ours. Either ends the run with one line and status 1,
// where Xlib would print its own report and abort, and a GL driver that
// stalls on a dead connection at exit cannot keep the process alive.
#include "internal.h"

// After internal.h: Xlib's macros (None, Bool, Status) would rename its words.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

bool g_watching = false;
pid_t g_run = 0;  // the process whose run this is
XErrorHandler g_previous_error_handler = nullptr;

// The connection SDL's windows live on, known once a window of ours has been
// looked at; errors on other connections (SDL's message box has its own) go
// on to the handler before ours.
Display* g_video_display = nullptr;

// Windows named by BadWindow or BadDrawable errors on that connection. The
// error handler only notes them: it may not call Xlib, and ending the run from
// inside Xlib is for the I/O-error handler alone. The oldest make way for new
// ones: a window of ours is asked after at the next pump.
constexpr int kNotedWindows = 16;
XID g_noted[kNotedWindows];
int g_noted_count = 0;
int g_noted_next = 0;  // the slot the next window takes, the oldest once all are taken

void Note(XID window) {
  for (int i = 0; i < g_noted_count; ++i)
    if (g_noted[i] == window) return;
  g_noted[g_noted_next] = window;
  g_noted_next = (g_noted_next + 1) % kNotedWindows;
  if (g_noted_count < kNotedWindows) ++g_noted_count;
}

int OnXError(Display* display, XErrorEvent* error) {
  if (display == g_video_display && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    Note(error->resourceid);
    return 0;
  }
  return g_previous_error_handler ? g_previous_error_handler(display, error) : 0;
}

[[noreturn]] void EndForLostDisplay(const char* name) {
  EndRun(std::string("the connection to the display ") + (name ? name : "") + " was lost");
}

// Xlib ends the process when this returns, so it never does. SDL shows its
// message boxes from a child process of its own: a child ends quietly, and
// without the run's exit handlers, for its parent reports the failure.
int OnXIoError(Display* display) {
  if (getpid() != g_run) _exit(kLostWindowStatus);
  EndForLostDisplay(display ? DisplayString(display) : nullptr);
}

void ExitAtOnce(int) { _exit(kLostWindowStatus); }

// The X window an SDL window stands for, 0 where it is not on X11.
XID XWindowOf(SDL_Window* window, Display** display) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  *display = info.info.x11.display;
  return info.info.x11.window;
}

}  // namespace

void WatchX11Display() {
  if (g_watching) return;
  g_watching = true;
  g_run = getpid();
  g_previous_error_handler = XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIoError);
}

bool X11WindowDestroyed(SDL_Window* window) {
  // Once the connection is known, nothing is to be looked up until an error
  // has named a window.
  if (!g_watching || (g_video_display && g_noted_count == 0)) return false;
  Display* display = nullptr;
  const XID id = XWindowOf(window, &display);
  if (!id) return false;
  g_video_display = display;
  for (int i = 0; i < g_noted_count; ++i)
    if (g_noted[i] == id) return true;
  return false;
}

void EndIfX11DisplayGone() {
  if (!g_watching) return;
  // As at start-up, a busy server may refuse a connection once or twice.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0) SDL_Delay(200);
    if (Display* display = XOpenDisplay(nullptr)) {
      XCloseDisplay(display);
      return;
    }
  }
  EndForLostDisplay(SDL_getenv("DISPLAY"));
}

void EndRun(const std::string& what) {
  static volatile sig_atomic_t ending = 0;
  // An exit handler that reaches the dead connection comes back here.
  if (ending) _exit(kLostWindowStatus);
  ending = 1;
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
  // The exit handlers (a program's own, the GL driver's) get a second.
  struct sigaction action {};
  action.sa_handler = ExitAtOnce;
  sigaction(SIGALRM, &action, nullptr);
  alarm(1);
  std::exit(kLostWindowStatus);
}

}  // namespace platform
