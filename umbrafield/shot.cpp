// umbrafield-shot: renders the demo's own frames without a display and
// writes the picture as a PNG file.
#include <cstdio>
#include <string>

#include "cli.h"
#include "headless.h"

namespace {

const char kUsage[] =
    "usage: umbrafield-shot [--frame N] [--shadow 0|1|2] [--out PATH]\n"
    "                       [--xrot DEGREES] [--yrot DEGREES] [--depth UNITS]\n"
    "Renders the demo headless and writes the picture after N frames as a PNG\n"
    "file. The scene textures are read from the working directory or, where it\n"
    "holds none, from the folder built or installed beside the program.\n"
    "  --frame N         the frame to write, 1 to 100000 (60, where the light\n"
    "                    has moved round and the shadows fall)\n"
    "  --shadow 0|1|2    the shadows' strength: soft, medium, dark (0)\n"
    "  --out PATH        the PNG file to write (umbrafield.png)\n"
    "  --xrot, --yrot    the view's turn about the x and y axes, as the mouse\n"
    "                    gives it, -360 to 360 degrees (0)\n"
    "  --depth UNITS     the view moved nearer (negative) or farther, -100 to\n"
    "                    100 world units (0)\n"
    "  --help, --version\n";

}  // namespace

int main(int argc, char** argv) {
  // These defaults stand unless an option changes them: frame kPictureFrame and shadow 0, as the
  // usage text says.
  long frames = umbrafield::kPictureFrame, shadow = 0;
  float xrot = 0, yrot = 0, depth = 0;
  std::string out = "umbrafield.png";
  // --depth accepts values from -kFarPlane to kFarPlane.
  const double far = umbrafield::kFarPlane;
  // Each option is checked against its range; a status from Parse ends the program before anything
  // is rendered.
  const auto status = umbrafield::cli::Options("umbrafield-shot", kUsage)
                          .Whole("--frame", 1, 100000, &frames)
                          .Whole("--shadow", 0, 2, &shadow)
                          .Text("--out", &out)
                          .Number("--xrot", -360, 360, &xrot)
                          .Number("--yrot", -360, 360, &yrot)
                          .Number("--depth", -far, far, &depth)
                          .Parse(argc, argv);
  if (status) return *status;
  // The picture goes where the program was started, whatever folder the
  // textures are found in.
  const std::string path = umbrafield::PicturePath(out);
  // When no GL context can be made, StartHeadless has already written its line on stderr, so only
  // the exit status is left to give.
  if (!umbrafield::StartHeadless()) return 1;
  // This is only a warning: frame 1 is still drawn and written, just without shadows.
  if (frames == 1) std::fprintf(stderr, "umbrafield-shot: frame 1 has no shadows: %s\n", umbrafield::kFirstFrameUnlit);
  // The view and the shadow strength are set after start-up and before any frame is drawn, so the
  // first pass already uses them.
  lumicore::XRot = xrot;
  lumicore::YRot = yrot;
  lumicore::Depth = depth;
  umbrafield::SelectTypeShadow = int(shadow);
  // WriteLastFrame draws through LoopPass, writes the PNG at path and returns the exit status, 1
  // when the file cannot be written.
  return umbrafield::WriteLastFrame(path, out, frames, umbrafield::LoopPass);
}
