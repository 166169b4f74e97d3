// umbrafield-bench's options, read with the programs' common parser.
#include "options.h"

#include "cli.h"

namespace bench {

namespace {

const char kUsage[] =
    "usage: umbrafield-bench [--quick] [--json PATH] [--size WxH] [--runs N] [--frames N]\n"
    "Runs the demo headless (SDL offscreen driver, vsync off) and prints a table of\n"
    "frame and pass times. The scene textures are read from the working directory\n"
    "or, where it holds none, from the folder built or installed beside the program.\n"
    "  --quick     a few frames only (smoke run)\n"
    "  --json PATH also write the figures as JSON\n"
    "  --size WxH  measure only the whole frame and the depth pass at this drawing\n"
    "              area, 64 to 8192 pixels each way (the full run starts itself\n"
    "              with --size 1600x1200 for that)\n"
    "  --runs N    runs of the whole-frame timing, 1 to 1000 (5)\n"
    "  --frames N  frames per run, 1 to 100000 (30)\n"
    "  --child     print the figures of --size as lines for the parent run\n"
    "  --lab       print the shadow lab's figures as lines for the parent run\n"
    "  --help, --version\n";

// The smallest and largest side, in pixels, that --size accepts.
constexpr long kSmallest = 64, kLargest = 8192;

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options* o) {
  // Zero means not given: the parser takes only 1 and up, so the overrides at the end apply only
  // to values given on the command line.
  long runs = 0, frames = 0;
  const auto status =
      umbrafield::cli::Options("umbrafield-bench", kUsage)
          .Flag("--quick", &o->quick)
          .Text("--json", &o->json)
          .Value("--size", umbrafield::cli::AreaRule(kSmallest, kLargest),
                 [o](const char* v) {
                   // area takes ParseArea's result, so a --size that does not parse leaves area
                   // false.
                   return o->area = umbrafield::cli::ParseArea(v, kSmallest, kLargest, &o->width, &o->height);
                 })
          .Whole("--runs", 1, 1000, &runs)
          .Whole("--frames", 1, 100000, &frames)
          .Flag("--child", &o->child)
          .Flag("--lab", &o->lab)
          .Parse(argc, argv);
  // A status from the parser (help, version or a bad option) goes back to main to exit with.
  if (status) return status;
  // --quick replaces every default count, including the memory marks, which drop to 20 and 40
  // frames, and takes precedence over the --size presets.
  if (o->quick) {
    o->runs = 2;
    o->frames = 3;
    o->warmup = 2;
    o->pass_frames = 2;
    o->reps = 1;
    o->rss_a = 20;
    o->rss_b = 40;
  } else if (o->area && !frames) {
    o->frames = 15;
    o->runs = 3;
    o->warmup = 5;
    o->pass_frames = 5;
    o->reps = 3;
  }
  // Counts given on the command line win over the presets: --quick --runs 7 gives 7 runs of 3
  // frames.
  if (runs) o->runs = int(runs);
  if (frames) o->frames = int(frames);
  return std::nullopt;
}

}  // namespace bench
