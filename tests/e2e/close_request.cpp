// Asks a window to close the way a window manager's close button does: the
// WM_DELETE_WINDOW message of its WM_PROTOCOLS, sent to the window itself.
// For sessions without a window manager, where nothing else would send it.
// usage: close_request WINDOW-ID   (on the display DISPLAY names)
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  char* end = nullptr;
  const unsigned long id = argc == 2 ? std::strtoul(argv[1], &end, 0) : 0;
  if (!id || *end) {
    std::fprintf(stderr, "usage: close_request WINDOW-ID\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "close_request: cannot open the display\n");
    return 1;
  }
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  // A window manager asks only a window that takes the request.
  Atom* taken = nullptr;
  int count = 0;
  bool takes = false;
  if (XGetWMProtocols(display, id, &taken, &count)) {
    for (int i = 0; i < count; ++i) takes = takes || taken[i] == delete_window;
    XFree(taken);
  }
  if (!takes) {
    std::fprintf(stderr, "close_request: window %#lx does not take WM_DELETE_WINDOW\n", id);
    XCloseDisplay(display);
    return 1;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = id;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(delete_window);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, id, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
