// Message boxes: SDL's message box, or the terminal where no box can be
// shown, or a testing hook that answers in place of a person.
#include <unistd.h>

#include <cstdio>

#include "internal.h"

namespace {

PlatformMessageBoxHook g_message_box_hook = nullptr;

bool IsYesNo(UINT type) { return (type & MB_TYPEMASK) == MB_YESNO; }

int AskOnTerminal(LPCSTR text, LPCSTR caption, UINT type) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  if (!IsYesNo(type)) return IDOK;
  if (!isatty(STDIN_FILENO)) return IDNO;  // the Escape-key answer
  std::fprintf(stderr, "[s/N] ");
  char line[16] = {0};
  if (!std::fgets(line, sizeof line, stdin)) return IDNO;
  return (line[0] == 's' || line[0] == 'S' || line[0] == 'y' || line[0] == 'Y') ? IDYES : IDNO;
}

}  // namespace

void PlatformSetMessageBoxHook(PlatformMessageBoxHook hook) { g_message_box_hook = hook; }

int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  if (g_message_box_hook) return g_message_box_hook(lpText, lpCaption, uType);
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
    // A box closed without a button gives the Escape-key answer.
    if (SDL_ShowMessageBox(&data, &answer) == 0) return answer > 0 ? answer : yes_no ? IDNO : IDOK;
  }
  // No box, for the display went away: the run ends as for any loss of it,
  // rather than asking on the terminal and failing at the next window.
  platform::EndIfDisplayGone();
  return AskOnTerminal(lpText, lpCaption, uType);
}
