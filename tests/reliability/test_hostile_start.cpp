// Hostile start-up conditions, each in a child process (one window a
// process): broken texture files in the working directory, and no display
// for the windowed programs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bmp_fixture.h"

namespace fs = std::filesystem;

namespace {

const char* const kTextures[] = {"Floor04.bmp", "rock.bmp", "stoneblocks.bmp", "marmorizato.bmp"};

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Child {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out, err;
};

// Runs command in dir under a time limit, standard input empty.
Child RunIn(const fs::path& dir, const std::string& command, int seconds) {
  const fs::path out = dir / ".stdout", err = dir / ".stderr";
  const std::string line = "cd '" + dir.string() + "' && timeout -k 5 " + std::to_string(seconds) + " " + command +
                           " </dev/null >'" + out.string() + "' 2>'" + err.string() + "'";
  const int raw = std::system(line.c_str());
  Child c;
  c.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  c.out = ReadText(out);
  c.err = ReadText(err);
  return c;
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/umbrafield_hostile_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(dir_, error);
  }
  fs::path dir_;
};

// What a broken texture file holds, made from the good one of its slot.
enum class Damage {
  Absent, Empty, CutInHeader, CutInPixels, HugeHeader, NegativeWidth, Paletted, Depth16, Depth7,
};

std::vector<uint8_t> Damaged(Damage d, const std::vector<uint8_t>& good) {
  bmpfix::Header h;
  switch (d) {
    case Damage::Absent:
    case Damage::Empty: return {};
    case Damage::CutInHeader: return std::vector<uint8_t>(good.begin(), good.begin() + 30);
    case Damage::CutInPixels: return std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2);
    case Damage::HugeHeader:
      h.width = 100000;
      h.height = 100000;
      return bmpfix::Build(h, {}, {{1, 2, 3}});
    case Damage::NegativeWidth:
      h.width = -64;
      h.height = 64;
      return bmpfix::Build(h, {}, {{1, 2, 3}});
    case Damage::Paletted:
      h.width = 8;
      h.height = 8;
      h.bits = 8;
      return bmpfix::Build(h, std::vector<uint32_t>(256, 0x00406080u),
                           std::vector<std::vector<uint8_t>>(8, std::vector<uint8_t>(8, 7)));
    case Damage::Depth16:
      h.width = 8;
      h.height = 8;
      h.bits = 16;
      return bmpfix::Build(h, {}, std::vector<std::vector<uint8_t>>(8, std::vector<uint8_t>(16, 0x55)));
    case Damage::Depth7:
      h.width = 8;
      h.height = 8;
      h.bits = 7;
      return bmpfix::Build(h, {}, std::vector<std::vector<uint8_t>>(8, std::vector<uint8_t>(8, 0x55)));
  }
  return {};
}

// A file cut in its pixels still gives its texture, black where it stops;
// every other damage leaves the slot without an image.
bool Unreadable(Damage d) { return d != Damage::CutInPixels; }

const char* Name(Damage d) {
  const char* names[] = {"absent", "empty", "cut in the header", "cut in the pixels", "huge header",
                         "negative width", "8-bit paletted", "16-bit", "7-bit"};
  return names[int(d)];
}

// The demo's start-up and a few frames in dir; the width of every slot's
// texture, or the run's failure, and what the run said on stderr.
std::vector<int> SlotWidths(const fs::path& dir, std::string* err) {
  // Memory is the soak's business; a few frames here only have to render.
  const Child c =
      RunIn(dir, std::string("'") + SOAK_BIN + "' --frames 6 --warmup 3 --rss-slack 1000000 --slots", 120);
  EXPECT_EQ(c.status, 0) << c.out << c.err;
  EXPECT_NE(c.out.find("\nOK\n"), std::string::npos) << c.out << c.err;
  *err = c.err;
  std::vector<int> widths(4, -1);
  std::istringstream lines(c.out);
  for (std::string line; std::getline(lines, line);) {
    int slot = -1, width = -1;
    unsigned name = 0;
    if (std::sscanf(line.c_str(), "slot %d name %u width %d", &slot, &name, &width) == 3 && slot >= 0 && slot < 4)
      widths[size_t(slot)] = width;
  }
  return widths;
}

using BrokenTextures = TempDir;

TEST_F(BrokenTextures, DemoRunsUntexturedWhereASlotHasNoImage) {
  std::vector<std::vector<uint8_t>> good;
  for (const char* name : kTextures) {
    good.push_back(ReadAll(fs::path(TEXTURE_DIR) / name));
    ASSERT_GT(good.back().size(), 1000u) << name;
  }
  // Each kind of damage in one slot, the others good; then every slot broken.
  const Damage kinds[] = {Damage::Absent,     Damage::Empty,         Damage::CutInHeader,
                          Damage::CutInPixels, Damage::HugeHeader,   Damage::NegativeWidth,
                          Damage::Paletted,   Damage::Depth16,       Damage::Depth7};
  struct Case {
    std::string what;
    Damage damage[4];
    bool broken[4];
  };
  std::vector<Case> cases;
  for (size_t k = 0; k < sizeof kinds / sizeof kinds[0]; ++k) {
    const size_t slot = k % 4;
    Case c{std::string(Name(kinds[k])) + " in slot " + std::to_string(slot), {}, {}};
    c.broken[slot] = true;
    c.damage[slot] = kinds[k];
    cases.push_back(c);
  }
  cases.push_back({"all four broken", {Damage::Empty, Damage::HugeHeader, Damage::CutInPixels, Damage::Depth16},
                   {true, true, true, true}});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    for (int slot = 0; slot < 4; ++slot) {
      const fs::path file = dir_ / kTextures[slot];
      if (c.broken[slot] && c.damage[slot] == Damage::Absent) continue;
      ASSERT_TRUE(bmpfix::WriteFile(file, c.broken[slot] ? Damaged(c.damage[slot], good[size_t(slot)])
                                                         : good[size_t(slot)]));
    }
    std::string err;
    const std::vector<int> widths = SlotWidths(dir_, &err);
    for (int slot = 0; slot < 4; ++slot) {
      const bool unreadable = c.broken[slot] && Unreadable(c.damage[slot]);
      if (unreadable) EXPECT_EQ(widths[size_t(slot)], 0) << "slot " << slot;
      else EXPECT_GT(widths[size_t(slot)], 0) << "slot " << slot;
      // The program names each texture it could not read, once, with the
      // folder it looked in, and no other.
      const std::string line = std::string("cannot read the texture ") + kTextures[slot] + " in " + dir_.string();
      const size_t at = err.find(line);
      EXPECT_EQ(at != std::string::npos, unreadable) << "slot " << slot << ": " << err;
      if (at != std::string::npos) {
        EXPECT_EQ(err.find(line, at + 1), std::string::npos) << "named twice: " << err;
      }
    }
  }
}

using NoDisplay = TempDir;

// A display number no X server serves here.
std::string UnservedDisplay() {
  for (int n = 90; n < 1000; ++n) {
    const std::string number = std::to_string(n);
    if (!fs::exists("/tmp/.X11-unix/X" + number) && !fs::exists("/tmp/.X" + number + "-lock")) return ":" + number;
  }
  return ":999";
}

// Where no window can be shown, each windowed program says so in one line
// naming the display it tried, and how to get a picture instead; it asks
// nothing, writes nothing else, leaves no file and ends with status 1. Nobody
// else's complaint (a Wayland library's about XDG_RUNTIME_DIR, say) joins it.
TEST_F(NoDisplay, WindowedProgramsSaySoInOneLine) {
  const std::string unserved = UnservedDisplay();
  const std::string clean = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR ";
  const struct {
    std::string env;
    std::string reason;
  } environments[] = {
      {clean, "DISPLAY is not set"},
      {clean + "DISPLAY=" + unserved, "the display " + unserved + " cannot be opened"},
      {clean + "WAYLAND_DISPLAY=umbrafield-none", "the Wayland display umbrafield-none cannot be opened"},
      {clean + "SDL_VIDEODRIVER=nonexistent",
       "the video driver \"nonexistent\" named by SDL_VIDEODRIVER does not start (nonexistent not available)"},
  };
  const std::string shot = "umbrafield-shot draws the demo's picture to a PNG file without a display";
  const struct {
    const char* name;
    const char* path;
    std::string instead;
  } programs[] = {{"umbrafield", DEMO_BIN, shot},
                  {"lumicore-buttons", BUTTONS_BIN, shot},
                  {"umbrafield-lab", LAB_BIN, "umbrafield-lab --out FILE.png draws the lab's picture without a display"}};
  const fs::path tmp = dir_ / "tmp";
  for (const auto& program : programs) {
    for (const auto& e : environments) {
      SCOPED_TRACE(std::string(program.name) + " under " + e.env);
      fs::create_directory(tmp);
      const Child c =
          RunIn(dir_, e.env + " TMPDIR='" + tmp.string() + "' '" + program.path + "'", 20);
      EXPECT_EQ(c.status, 1) << "124 is the time limit: the program hung\n" << c.err;
      EXPECT_EQ(c.err, std::string(program.name) + ": no window can be shown: " + e.reason + "; " +
                           program.instead + "\n");
      EXPECT_EQ(c.out, "");
      EXPECT_TRUE(fs::is_empty(tmp)) << "a temporary folder was left";
      fs::remove_all(tmp);
    }
  }
}

}  // namespace
