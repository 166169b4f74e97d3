// umbrafield-lab --out and --probe: the lab's own frame headless, the
// picture written, the probe's figures printed.
#include "picture.h"

#include <cstdio>
#include <string>

#include "headless.h"
#include "lab.h"
#include "probe.h"

namespace lab {

namespace {

// What was asked that the first frame cannot show: its light stands at the
// world's centre, where the light's camera has no direction.
std::string UnseenAtFirst(const Options& o) {
  std::string unseen;
  const Settings& s = o.settings;
  auto add = [&](const char* what) { unseen += (unseen.empty() ? "" : ", ") + std::string(what); };
  for (const ControlInfo& c : kControls)
    if (c.view && c.control != Control::kTexturedView && IsOn(c.control, s)) add(c.view);
  if (o.probe) add("the probe's shadow test");
  return unseen;
}

void Configure(const Options& o) {
  Current() = o.settings;
  umbrafield::SelectTypeShadow = o.strength;
  lumicore::XRot = o.xrot;
  lumicore::YRot = o.yrot;
  lumicore::Depth = o.depth;
  if (o.probe) RequestProbe(o.probe_x, o.probe_y);
}

void PrintProbe(const Options& o) {
  if (!o.probe) return;
  if (const ProbeFigures* f = CurrentProbe()) {
    std::printf("%s\n", ProbeText(*f, false).c_str());
    std::printf("probe point: %.3f %.3f %.3f; texel %d %d of %d\n", f->world[0], f->world[1], f->world[2],
                f->texel_index[0], f->texel_index[1], f->texture_side);
  } else {
    std::printf("probe: no surface at %d,%d\n", o.probe_x, o.probe_y);
  }
}

}  // namespace

int WritePicture(const Options& o) {
  const std::string path = o.out.empty() ? "" : umbrafield::PicturePath(o.out);
  SetDrawingArea(o.width, o.height);
  if (!umbrafield::StartHeadless(StartPicture)) return 1;
  Configure(o);
  if (o.frame == 1) {
    const std::string unseen = UnseenAtFirst(o);
    if (!unseen.empty())
      std::fprintf(stderr, "umbrafield-lab: frame 1 cannot show %s: %s\n", unseen.c_str(), umbrafield::kFirstFrameUnlit);
  }
  if (o.out.empty()) {
    umbrafield::SkipToFrame(o.frame);
    LabPass();
    PrintProbe(o);
    TearDown();
    return 0;
  }
  const int status = umbrafield::WriteLastFrame(path, o.out, o.frame, LabPass);
  PrintProbe(o);
  return status;
}

}  // namespace lab
