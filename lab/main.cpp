// umbrafield-lab: the shadow lab, as the user starts it: the window with its
// panel and status bar, or with --out a picture and with --study the error
// classes over a grid of settings, written without a display.
#include "display.h"
#include "lab.h"
#include "options.h"
#include "panel.h"
#include "picture.h"
#include "status.h"
#include "study.h"
#include "textures.h"
#include "umbrafield.h"

int main(int argc, char** argv) {
  lab::Options o;
  if (auto status = lab::ParseOptions(argc, argv, &o)) return *status;
  if (!o.study.empty()) return lab::WriteStudy(o);
  if (!o.out.empty() || o.probe) return lab::WritePicture(o);
  if (!umbrafield::OpenDisplay("umbrafield-lab", lab::kPictureInstead)) return umbrafield::kNoDisplayStatus;
  umbrafield::UseTextureDir();
  lab::Current() = o.settings;
  umbrafield::SelectTypeShadow = o.strength;
  lab::PrintStatusChanges(o.print_status);
  lab::PrintPanel(o.print_status);
  lab::SetDrawingArea(o.width, o.height);
  lab::StartWindow(false);
  lumicore::XRot = o.xrot;
  lumicore::YRot = o.yrot;
  lumicore::Depth = o.depth;
  return lab::Loop();
}
