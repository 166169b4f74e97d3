// The Wayland display under SDL's video driver. SDL turns a lost connection
// into a quit event, which would end the run as if its window had been
// closed, and its window creation waits on a dead connection for ever. The
// layer keeps a connection of its own to the compositor that asks nothing:
// it hangs up when the compositor goes, and the run then ends with one line
// and status 1, as on X11. The compositor is also asked once whether it
// draws window decorations itself, for the window without a title bar.
#include <dirent.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "internal.h"

namespace platform {
namespace {

wl_display* g_watch = nullptr;
std::string g_name;  // the display's name, for the line that ends the run

bool HungUp() {
  pollfd watched{wl_display_get_fd(g_watch), 0, 0};
  return poll(&watched, 1, 0) == 1 && (watched.revents & (POLLHUP | POLLERR));
}

[[noreturn]] void EndForLostCompositor() {
  EndRun("the connection to the Wayland display " + g_name + " was lost");
}

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) *static_cast<bool*>(data) = true;
}
void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

// On a connection of its own, closed again: the watch connection must never
// be sent anything, or its unread messages would pile up at the compositor.
bool AsksForServerDecorations() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return false;
  bool offered = false;
  static const wl_registry_listener kListener = {OnGlobal, OnGlobalRemoved};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, &offered);
  wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return offered;
}

// Where libdecor looks for the plugin that draws a window's title bar; any
// shared object there may be one.
bool LibdecorPluginInstalled() {
  const char* dir = SDL_getenv("LIBDECOR_PLUGIN_DIR");
  DIR* plugins = opendir(dir && *dir ? dir : LIBDECOR_PLUGIN_DIR);
  if (!plugins) return false;
  bool found = false;
  while (const dirent* entry = readdir(plugins)) {
    const size_t length = std::strlen(entry->d_name);
    if (length > 3 && std::strcmp(entry->d_name + length - 3, ".so") == 0) found = true;
  }
  closedir(plugins);
  return found;
}

}  // namespace

void ChooseDecorations() {
  // Without a plugin libdecor draws nothing either, and says so in two lines
  // of its own; the layer says it once, and only where it is so.
  if (!LibdecorPluginInstalled()) SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
}

void WatchWaylandDisplay() {
  if (g_watch) return;
  const char* name = SDL_getenv("WAYLAND_DISPLAY");
  g_name = name && *name ? name : "wayland-0";
  g_watch = wl_display_connect(nullptr);
}

void SayIfUndecorated() {
  static bool said = false;
  if (said || !g_watch) return;
  said = true;
  if (LibdecorPluginInstalled() || AsksForServerDecorations()) return;
  std::fprintf(stderr,
               "%s: windows have no title bar here: the compositor leaves that to programs and no libdecor plugin "
               "is installed (install libdecor-0-plugin-1-cairo)\n",
               program_invocation_short_name);
}

void EndIfWaylandGone() {
  if (g_watch && HungUp()) EndForLostCompositor();
}

WaylandGuard::WaylandGuard() {
  if (!g_watch || pipe(stop_) != 0) return;
  const int watched = wl_display_get_fd(g_watch);
  const int stop = stop_[0];
  try {
    watcher_ = std::thread([watched, stop] {
      pollfd fds[2] = {{watched, 0, 0}, {stop, POLLIN, 0}};
      int ready;
      do ready = poll(fds, 2, -1);
      while (ready < 0 && errno == EINTR);
      if (ready > 0 && fds[1].revents == 0 && (fds[0].revents & (POLLHUP | POLLERR))) EndForLostCompositor();
    });
  } catch (const std::system_error&) {
    // No thread: the call goes unguarded, as it would without the layer.
    close(stop_[0]);
    close(stop_[1]);
  }
}

WaylandGuard::~WaylandGuard() {
  if (!watcher_.joinable()) return;
  // Closing the pipe's end wakes the watcher as a byte would.
  close(stop_[1]);
  watcher_.join();
  close(stop_[0]);
}

}  // namespace platform
