// umbrafield-bench: runs the demo's own start-up and frames headless and
// measures where a frame's time goes, how the teapot and the shadow texture
// scale, and how far the immediate-mode drawing stands from the same world
// submitted from display lists compiled once.
#include <algorithm>
#include <cstdio>

#include "child_area.h"
#include "headless.h"
#include "lab.h"
#include "lab_cost.h"
#include "machine.h"
#include "measures.h"
#include "options.h"
#include "pictures.h"
#include "report.h"
#include "timed_frame.h"
#include "worlds.h"

namespace {

using namespace bench;

Options g_options;
double g_startup_ms = 0;

// The demo's start-up at the drawing area asked for, timed.
void TimedStart(bool full_screen) {
  const auto t0 = Clock::now();
  umbrafield::StartAt(full_screen, g_options.width, g_options.height);
  glFinish();
  g_startup_ms = Ms(t0, Clock::now());
}

double TimeOnce(void (*step)()) {
  const auto t0 = Clock::now();
  step();
  glFinish();
  return Ms(t0, Clock::now());
}

void ReloadTextures() {
  umbrafield::OpenGL_Texture();
  glBindTexture(GL_TEXTURE_2D, umbrafield::M_ShadowMap);
}

void Measure(Results& r) {
  const Options& o = r.options;
  r.startup_ms = g_startup_ms;
  r.rss_started = PeakRssKb();
  r.renderer = Renderer();
  r.width = lumicore::Width;
  r.height = lumicore::Height;

  // The texture loads alone, repeated on the running demo (files cached).
  r.reload_ms = TimeOnce(ReloadTextures);
  r.first_frame_ms = TimeFrames(1, DemoFrame);
  r.compile_ms = TimeOnce(CompileReference);
  r.rss_lists = PeakRssKb();

  for (int i = 1; i < o.warmup; ++i) DemoFrame();
  for (int i = 0; i < 3; ++i) ReferenceFrame();
  r.timed_picture = CompareWithDemo(kDemo, true);
  r.reference_picture = CompareWithDemo(kReference, false);

  // Whole frames, demo and reference in alternating runs so that both see
  // the same machine.
  for (int run = 0; run < o.runs; ++run) {
    r.demo_runs.push_back(TimeFrames(o.frames, DemoFrame));
    r.reference_runs.push_back(TimeFrames(o.frames, ReferenceFrame));
  }
  // Memory: between the two marks only the demo's own frames run, so that
  // what the later measurements allocate (the Res 64 teapot) does not count.
  while (FramesCounted() < o.rss_b) DemoFrame();
  for (const auto& mark : MemoryMarks()) (mark.frames == o.rss_a ? r.rss_a : r.rss_b) = mark;

  // Per pass, frames with and without the teapot in alternation.
  for (int i = 0; i < o.pass_frames; ++i) {
    PassTimes with, without;
    TimedFrame(kDemo, &with);
    CountFrame();
    TimedFrame(kNoTeapot, &without);
    r.with_teapot.push_back(with);
    r.without_teapot.push_back(without);
  }
  for (int res : {8, 16, 32, 64}) r.teapot_by_res.push_back({res, TeapotAt(res, o.reps)});
  for (int size : {256, 512, 1024})
    if (size <= std::min(lumicore::Width, lumicore::Height)) r.depth_by_size.push_back({size, DepthPassAt(size, o.reps)});
  r.own = MeasureOwnCode(o.quick ? 50 : 2000, o.quick ? 10 : 50);
}

}  // namespace

int main(int argc, char** argv) {
  if (auto status = ParseOptions(argc, argv, &g_options)) return *status;
  // The report goes where the program was started, whatever folder the
  // textures are found in.
  if (!g_options.json.empty() && g_options.json.front() != '/')
    g_options.json = umbrafield::WorkingDir() + "/" + g_options.json;
  Results r;
  r.options = g_options;
  r.rss_before = PeakRssKb();
  ReadMemoryAt({g_options.rss_a, g_options.rss_b});
  if (g_options.lab) return umbrafield::StartHeadless(lab::StartWindow) ? RunLabCosts(g_options) : 1;
  if (!umbrafield::StartHeadless(TimedStart)) return 1;
  if (g_options.area) return RunArea(g_options, g_startup_ms);

  Measure(r);
  lumicore::DeleteOGLWindow();
  r.big = RunChild(g_options, 1600, 1200);
  r.lab = RunLabChild(g_options);
  PrintTable(r);
  if (!g_options.json.empty() && !WriteJson(r, g_options.json)) {
    std::fprintf(stderr, "umbrafield-bench: cannot write %s\n", g_options.json.c_str());
    return 1;
  }
  // The timed frame is the demo's own frame with its hooks set: any
  // difference in its picture means the hooks changed what is drawn.
  if (r.timed_picture.max != 0) {
    std::fprintf(stderr, "umbrafield-bench: the timed frame's picture differs from the demo's (%.4f%% of the pixels, by up to %d)\n",
                 100 * r.timed_picture.fraction, r.timed_picture.max);
    return 1;
  }
  return r.big.ok && r.lab.ok ? 0 : 1;
}
