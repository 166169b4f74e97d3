// Message boxes: SDL's message box, or one the layer draws itself where SDL's
// cannot be shown, or the terminal where no window can be; or a testing hook
// that answers in place of a person.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "internal.h"

namespace {

PlatformMessageBoxHook g_message_box_hook = nullptr;

// SDL shows its box from a child process: under X11 a fork of the program,
// under Wayland zenity. The program ends at once on SIGINT, SIGTERM and
// SIGHUP while SDL waits for that child (the layer keeps SDL's own handlers
// out), and the child must never outlive it: it is killed when its parent
// dies, ends on those signals itself rather than run the program's
// handlers, and leaves stderr to the program, which says in one line what
// went wrong.
pid_t g_asking = 0;  // the program's process, while SDL shows a box

void InQuestionChild() {
  if (!g_asking) return;
  for (int ending : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction now {};
    if (sigaction(ending, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) signal(ending, SIG_DFL);
  }
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have died before the child asked to follow it.
  if (getppid() != g_asking) _exit(1);
  const int quiet = open("/dev/null", O_WRONLY);
  if (quiet >= 0) {
    dup2(quiet, STDERR_FILENO);
    close(quiet);
  }
}

int ShowSdlBox(const SDL_MessageBoxData& data, int* answer) {
  static const bool watched = pthread_atfork(nullptr, nullptr, InQuestionChild) == 0;
  (void)watched;
  g_asking = getpid();
  const int shown = SDL_ShowMessageBox(&data, answer);
  g_asking = 0;
  return shown;
}

// Whether video runs on a display a person looks at. SDL's offscreen driver
// shows nothing, and SDL would then try its other boxes on displays that are
// not the run's (zenity without a compositor answers as if closed).
bool OnDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return !driver || SDL_strcmp(driver, "x11") == 0 || SDL_strcmp(driver, "wayland") == 0;
}

bool IsYesNo(UINT type) { return (type & MB_TYPEMASK) == MB_YESNO; }

int AskOnTerminal(LPCSTR text, LPCSTR caption, UINT type) {
  std::string question = text ? text : "";
  if (!IsYesNo(type)) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", question.c_str());
    return IDOK;
  }
  if (!isatty(STDIN_FILENO)) {
    question.erase(question.find_last_not_of(' ') + 1);
    std::fprintf(stderr, "%s: the question \"%s\" has no box to be shown in and no terminal to be asked on: "
                 "answered No\n", program_invocation_short_name, question.c_str());
    return IDNO;  // the Escape-key answer
  }
  std::fprintf(stderr, "%s: %s\n[s/N] ", caption ? caption : "", question.c_str());
  char line[16] = {0};
  if (!std::fgets(line, sizeof line, stdin)) return IDNO;
  return (line[0] == 's' || line[0] == 'S' || line[0] == 'y' || line[0] == 'Y') ? IDYES : IDNO;
}

}  // namespace

void PlatformSetMessageBoxHook(PlatformMessageBoxHook hook) { g_message_box_hook = hook; }

int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  if (g_message_box_hook) return g_message_box_hook(lpText, lpCaption, uType);
  if (!OnDisplay()) return AskOnTerminal(lpText, lpCaption, uType);
  const bool yes_no = IsYesNo(uType);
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
    if (ShowSdlBox(data, &answer) == 0) {
      // zenity ends quietly with its compositor, as if the box were closed.
      platform::EndIfWaylandGone();
      // A box closed without a button gives the Escape-key answer.
      return answer > 0 ? answer : yes_no ? IDNO : IDOK;
    }
  }
  // No box, for the display went away: the run ends as for any loss of it,
  // rather than asking elsewhere and failing at the next window.
  platform::EndIfDisplayGone();
  if (const int answer = platform::DrawnMessageBox(data.message, data.title, yes_no)) return answer;
  return AskOnTerminal(lpText, lpCaption, uType);
}
