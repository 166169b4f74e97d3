// The lab's frame timed in runs that alternate with the demo's own frame in
// the same window, so that both meet the same machine.
#include "lab_cost.h"

#include <cstdio>
#include <vector>

#include "child_area.h"
#include "depth_inset.h"
#include "frustum.h"
#include "lab.h"
#include "machine.h"
#include "panel.h"
#include "probe.h"
#include "settings.h"
#include "status.h"
#include "timed_frame.h"
#include "umbrafield.h"

namespace bench {

// A line's key is a view's name where the line is that view's.
const LabLine kLabLines[kLabLineCount] = {
    {"demo", "demo's frame, bar and panel hidden"},
    {"views_off", "lab, every view off"},
    {"depth", "lab + depth inset"},
    {"frustum", "lab + frustum and light"},
    {"textured", "lab + textured pass alone"},
    {"comparison", "lab + comparison alone"},
    {"error", "lab + error view"},
    {"light-eye", "lab + the light's eye"},
    {"observer", "lab + the observer"},
    {"texels", "lab + texel grid"},
    {"probe", "lab + a point probed"},
};

namespace {

// Calls timed for what the lab adds alone, a run.
constexpr int kUiFrames = 100;

void DemoInLabWindow() { umbrafield::LoopPass(); }
void LabFrame() { lab::LabPass(); }
// The status bar and the panel alone, without a picture: their texts
// brought up to date, then the swap that draws them over the back buffer.
void BarAndPanel() {
  lab::UpdateStatus();
  SwapBuffers(lumicore::DCWindow);
}
void SwapAlone() { SwapBuffers(lumicore::DCWindow); }

// n frames timed one by one, each drained with glFinish, into times: a
// median of single frames stands firm when other work on the machine comes
// and goes in bursts.
void TimeEach(int n, void (*frame)(), std::vector<double>* times) {
  for (int i = 0; i < n; ++i) times->push_back(TimeFrames(1, frame));
}

// Each line's settings: the demo's own, with one view or none.
void SetUp(const char* key) {
  lab::Settings& s = lab::Current();
  s = lab::Settings();
  const std::string k = key;
  for (const lab::ControlInfo& c : lab::kControls)
    if (c.view && k == c.view) lab::ShowView(c.control, &s);
  // The probe follows its point every frame: one in the world's middle.
  if (k == "probe") lab::RequestProbe(lumicore::Width / 2, lumicore::Height / 2);
  else lab::ClearProbe();
  lab::ShowPanel(k != "demo");
}

}  // namespace

LabCost RunLabChild(const Options& o) {
  LabCost r;
  r.v = RunSelf(o, "--lab", &r.ok);
  r.ok = r.ok && r.v.count("views_off");
  return r;
}

int RunLabCosts(const Options& o) {
  for (int i = 0; i < o.warmup; ++i) LabFrame();
  std::map<std::string, std::vector<double>> runs;  // every frame of each line
  constexpr int kLines = int(sizeof kLabLines / sizeof kLabLines[0]);
  // Every other run goes through the lines backwards, so that a machine
  // growing busier or quieter meets each line alike.
  for (int run = 0; run < o.runs; ++run)
    for (int i = 0; i < kLines; ++i) {
      const LabLine& line = kLabLines[run % 2 ? kLines - 1 - i : i];
      SetUp(line.key);
      TimeEach(o.frames, std::string(line.key) == "demo" ? DemoInLabWindow : LabFrame, &runs[line.key]);
    }
  // What the lab adds itself, timed alone, each after a frame of the lab.
  std::vector<double> ui, inset, frustum;
  for (int run = 0; run < o.runs; ++run) {
    SetUp("views_off");
    LabFrame();
    const double shown = TimeFrames(kUiFrames, BarAndPanel);
    lab::ShowPanel(false);
    ui.push_back(shown - TimeFrames(kUiFrames, SwapAlone));
    inset.push_back(TimeFrames(kUiFrames, lab::DrawDepthInset));
    frustum.push_back(TimeFrames(kUiFrames, lab::DrawLightFrustum));
  }
  std::printf("the lab's window, %dx%d drawing area (%s)\n", lumicore::Width, lumicore::Height, Renderer().c_str());
  for (const LabLine& line : kLabLines) std::printf("= %s %.3f\n", line.key, Median(runs[line.key]));
  std::printf("= bar_and_panel %.3f\n= depth_inset_alone %.3f\n= frustum_alone %.3f\n", Median(ui), Median(inset),
              Median(frustum));
  lumicore::DeleteOGLWindow();
  return 0;
}

}  // namespace bench
