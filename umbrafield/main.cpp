// umbrafield: the shadow demo, as the user starts it.
#include "cli.h"
#include "display.h"
#include "umbrafield.h"

namespace {

const char kUsage[] =
    "usage: umbrafield [--help | --version]\n"
    "The shadow demo: asks whether to use the whole screen, then shows the\n"
    "world lit by a circling light. Keys 1, 2 and 3 choose how dark the\n"
    "shadows are; dragging with the left mouse button turns the view and with\n"
    "the right one moves it nearer or farther; Escape ends the demo.\n"
    "Where the working directory holds none of the textures, they are read\n"
    "from the folder installed or built beside the program.\n";

}  // namespace

int main(int argc, char** argv) {
  // A status from Parse (help, version or a bad option) ends the program there, before any display
  // is opened.
  if (auto status = umbrafield::cli::Options("umbrafield", kUsage).Parse(argc, argv)) return *status;
  // Without a display the program stops at once, and the texture folder is not looked for.
  if (!umbrafield::OpenDisplay("umbrafield")) return umbrafield::kNoDisplayStatus;
  // It comes before Run because the texture files are then read by bare name from the working
  // directory.
  umbrafield::UseTextureDir();
  return umbrafield::Run();
}
