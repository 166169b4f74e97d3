// The watch of the Wayland compositor, against a stand-in compositor: a
// socket that takes the layer's connection and then goes away, as a
// compositor's does when it ends. The run must end with one line and status
// 1 wherever it stands: at a pump, or inside a call that would wait on the
// compositor for ever.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "internal.h"

namespace {

// A listening socket in a folder of its own, named as WAYLAND_DISPLAY says.
class StandIn {
 public:
  StandIn() {
    char dir[] = "/tmp/wayland-watch-XXXXXX";
    dir_ = mkdtemp(dir) ? dir : "";
    path_ = dir_ + "/compositor";
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path_.copy(address.sun_path, sizeof address.sun_path - 1);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 4);
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    setenv("WAYLAND_DISPLAY", "compositor", 1);
  }
  ~StandIn() {
    Close();
    unlink(path_.c_str());
    rmdir(dir_.c_str());
  }
  // Takes the connection the layer has made.
  bool Accept() { return (client_ = accept(listener_, nullptr, nullptr)) >= 0; }
  // The compositor ends.
  void Close() {
    if (client_ >= 0) close(client_);
    if (listener_ >= 0) close(listener_);
    client_ = listener_ = -1;
  }

 private:
  std::string dir_, path_;
  int listener_ = -1, client_ = -1;
};

const char kLost[] = "^[^ ]+: the connection to the Wayland display compositor was lost\n$";

TEST(WaylandWatchDeathTest, TheCompositorsEndEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* where;
    void (*wait)();
  } cases[] = {
      {"at a pump", [] {
         for (;;) {
           platform::EndIfWaylandGone();
           usleep(10000);
         }
       }},
      {"inside a call that waits for ever", [] {
         platform::WaylandGuard guard;
         for (;;) pause();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EXIT(
        {
          StandIn compositor;
          platform::WatchWaylandDisplay();
          if (!compositor.Accept()) std::exit(3);
          // A loss not seen ends the child otherwise, and soon.
          alarm(10);
          // The compositor ends a moment after the run has begun to wait.
          std::thread([&compositor] {
            usleep(100000);
            compositor.Close();
          }).detach();
          c.wait();
        },
        ::testing::ExitedWithCode(1), kLost);
  }
}

TEST(WaylandWatch, ALiveCompositorLetsTheRunGoOn) {
  StandIn compositor;
  platform::WatchWaylandDisplay();
  ASSERT_TRUE(compositor.Accept());
  platform::EndIfWaylandGone();
  {
    platform::WaylandGuard guard;
    usleep(50000);
  }
  platform::EndIfWaylandGone();
  SUCCEED() << "the run went on past the checks and the guard";
}

}  // namespace
