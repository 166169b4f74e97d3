// umbrafield-soak: the demo's complete start-up and frame, headless, for many
// frames. After every frame glGetError must report nothing; after the last
// frame the texture-matrix stack depth, the bound texture, the enable flags
// and the resident memory must be what they were after the first frames.
//
//   umbrafield-soak [--frames N] [--warmup W] [--rss-slack KB] [--sample K] [--slots]
//
// N defaults to UMBRAFIELD_SOAK_FRAMES or 3000; W, the frames before the
// reference state is taken, to 150 (the renderer's own caches grow during
// the first hundred frames or so); the resident memory is printed every K
// frames (250) and may end at most KB (4096) above its reference. --slots
// prints, after the frames, one line "slot I name T width W" per scene
// texture slot. The scene textures are found as the demo finds them. Exit
// status 0 when every check held, 1 otherwise, 2 for a refused argument.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "cli.h"
#include "headless.h"

namespace {

const GLenum kFlags[] = {
    GL_TEXTURE_2D,   GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,          GL_TEXTURE_GEN_Q,
    GL_LIGHTING,     GL_LIGHT0,        GL_DEPTH_TEST,    GL_CULL_FACE,              GL_BLEND,
    GL_NORMALIZE,    GL_ALPHA_TEST,    GL_COLOR_MATERIAL, GL_POLYGON_OFFSET_FILL,   GL_FOG,
    GL_SCISSOR_TEST, GL_STENCIL_TEST,
};
const char* const kFlagNames[] = {
    "GL_TEXTURE_2D", "GL_TEXTURE_GEN_S", "GL_TEXTURE_GEN_T", "GL_TEXTURE_GEN_R",        "GL_TEXTURE_GEN_Q",
    "GL_LIGHTING",   "GL_LIGHT0",        "GL_DEPTH_TEST",    "GL_CULL_FACE",            "GL_BLEND",
    "GL_NORMALIZE",  "GL_ALPHA_TEST",    "GL_COLOR_MATERIAL", "GL_POLYGON_OFFSET_FILL", "GL_FOG",
    "GL_SCISSOR_TEST", "GL_STENCIL_TEST",
};
constexpr size_t kFlagCount = sizeof kFlags / sizeof kFlags[0];
static_assert(kFlagCount == sizeof kFlagNames / sizeof kFlagNames[0], "one name per flag");

struct State {
  GLint texture_stack = 0;
  GLint modelview_stack = 0;
  GLint projection_stack = 0;
  GLint bound_texture = 0;
  GLint matrix_mode = 0;
  bool flags[kFlagCount] = {};
};

State Capture() {
  State s;
  glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &s.texture_stack);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelview_stack);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &s.projection_stack);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.bound_texture);
  glGetIntegerv(GL_MATRIX_MODE, &s.matrix_mode);
  for (size_t i = 0; i < kFlagCount; ++i) s.flags[i] = glIsEnabled(kFlags[i]) == GL_TRUE;
  return s;
}

long RssKb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
  std::fclose(f);
  return kb;
}

int Compare(const char* what, long early, long late) {
  if (early == late) return 0;
  std::fprintf(stderr, "umbrafield-soak: %s was %ld after the first frames, %ld at the end\n", what, early, late);
  return 1;
}

const char kUsage[] =
    "usage: umbrafield-soak [--frames N] [--warmup W] [--rss-slack KB] [--sample K] [--slots]\n"
    "Runs the demo's start-up and frames headless and checks that GL reports no\n"
    "error after any frame and that its state and the resident memory after the\n"
    "last frame are what they were after the first W.\n"
    "  --frames N       frames to run (UMBRAFIELD_SOAK_FRAMES, or 3000)\n"
    "  --warmup W       frames before the reference state is taken (150)\n"
    "  --rss-slack KB   how far the resident memory may end above it (4096)\n"
    "  --sample K       print the resident memory every K frames (250)\n"
    "  --slots          print each scene texture slot's name and width\n"
    "  --help, --version\n";

}  // namespace

int main(int argc, char** argv) {
  long frames = 3000, warmup = 150, rss_slack_kb = 4096, sample = 250;
  bool slots = false;
  constexpr long kMost = std::numeric_limits<int>::max();
  umbrafield::cli::Options options("umbrafield-soak", kUsage);
  options.Whole("--frames", 1, kMost, &frames)
      .Whole("--warmup", 1, kMost, &warmup)
      .Whole("--sample", 1, kMost, &sample)
      .Whole("--rss-slack", 0, kMost, &rss_slack_kb)
      .Flag("--slots", &slots);
  if (const char* env = std::getenv("UMBRAFIELD_SOAK_FRAMES");
      env && !umbrafield::cli::ParseWhole(env, 1, kMost, &frames))
    return options.Refuse("UMBRAFIELD_SOAK_FRAMES", umbrafield::cli::WholeRule(1, kMost), env);
  if (auto status = options.Parse(argc, argv)) return *status;
  if (warmup > frames) warmup = frames;

  if (!umbrafield::StartHeadless()) return 1;
  int failures = 0;
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    std::fprintf(stderr, "umbrafield-soak: GL error 0x%04x after start-up\n", e);
    ++failures;
  }

  State early{};
  long early_rss = 0, peak_rss = 0;
  const auto t0 = std::chrono::steady_clock::now();
  auto t_early = t0;
  for (long n = 1; n <= frames && lumicore::Active; ++n) {
    umbrafield::LoopPass();
    for (GLenum e; (e = glGetError()) != GL_NO_ERROR;) {
      // Only the first few are worth reading.
      if (failures < 10) std::fprintf(stderr, "umbrafield-soak: GL error 0x%04x after frame %ld\n", e, n);
      ++failures;
    }
    const long rss = RssKb();
    if (rss > peak_rss) peak_rss = rss;
    if (n % sample == 0) std::printf("rss_kb_at %ld %ld\n", n, rss);
    if (n == warmup) {
      early = Capture();
      early_rss = rss;
      t_early = std::chrono::steady_clock::now();
    }
  }
  const auto t1 = std::chrono::steady_clock::now();
  if (!lumicore::Active) {
    std::fprintf(stderr, "umbrafield-soak: the window closed during the run\n");
    ++failures;
  }
  const State late = Capture();
  const long late_rss = RssKb();
  failures += Compare("texture matrix stack depth", early.texture_stack, late.texture_stack);
  failures += Compare("modelview matrix stack depth", early.modelview_stack, late.modelview_stack);
  failures += Compare("projection matrix stack depth", early.projection_stack, late.projection_stack);
  failures += Compare("bound 2D texture", early.bound_texture, late.bound_texture);
  failures += Compare("matrix mode", early.matrix_mode, late.matrix_mode);
  for (size_t i = 0; i < kFlagCount; ++i) failures += Compare(kFlagNames[i], early.flags[i], late.flags[i]);
  if (late_rss - early_rss > rss_slack_kb) {
    std::fprintf(stderr, "umbrafield-soak: resident memory grew from %ld kB to %ld kB (slack %ld kB)\n", early_rss,
                 late_rss, rss_slack_kb);
    ++failures;
  }

  const double total_s = std::chrono::duration<double>(t1 - t0).count();
  const double late_s = std::chrono::duration<double>(t1 - t_early).count();
  std::printf("frames %ld\nseconds %.1f\nms_per_frame %.1f\nrss_kb_early %ld\nrss_kb_late %ld\nrss_kb_peak %ld\n",
              frames, total_s,
              frames > warmup ? 1000.0 * late_s / double(frames - warmup) : 1000.0 * total_s / double(frames),
              early_rss, late_rss, peak_rss);
  if (slots) {
    for (int slot = 0; slot < umbrafield::kTextureCount; ++slot) {
      GLint width = 0;
      glBindTexture(GL_TEXTURE_2D, lumicore::TextureID2[slot]);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
      std::printf("slot %d name %u width %d\n", slot, lumicore::TextureID2[slot], width);
    }
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
      std::fprintf(stderr, "umbrafield-soak: GL error 0x%04x reading the slots\n", e);
      ++failures;
    }
  }
  lumicore::DeleteOGLWindow();
  std::printf("%s\n", failures ? "FAIL" : "OK");
  return failures ? 1 : 0;
}
