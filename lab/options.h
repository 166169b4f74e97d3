// umbrafield-lab's command line: the settings and views to start with, the
// camera, the drawing area, and a picture file to write without a display.
#pragma once

#include <optional>
#include <string>

#include "headless.h"
#include "settings.h"

namespace lab {

struct Options {
  Settings settings;
  int strength = 0;  // the shadow strength, as SelectTypeShadow takes it
  std::string out;   // the PNG file to write headless; empty: the window
  long frame = umbrafield::kPictureFrame;  // the frame written
  bool frame_given = false;
  float xrot = 0, yrot = 0, depth = 0;  // the view, as the mouse turns and moves it
  int width = umbrafield::kWindowWidth, height = umbrafield::kWindowHeight;  // the drawing area
  bool print_status = false;  // print the status texts and the panel's places
  bool probe = false;         // probe the point under pixel (probe_x, probe_y) headless
  int probe_x = 0, probe_y = 0;
  std::string study;          // the study's CSV or JSON file; empty: none
  // The grid's settings given on the command line, which the study holds
  // at their value instead of going through their lists.
  struct {
    bool offset = false, size = false, zoom = false, filter = false;
  } given;
};

// The smallest drawing area the lab takes: every button and every setting
// in the status bar fit it.
inline constexpr int kSmallestWidth = 640, kSmallestHeight = 480;

// Reads argv into o. Returns nothing when the program should go on, else
// its exit status: 0 after --help or --version, 2 after a refusal's line.
std::optional<int> ParseOptions(int argc, char** argv, Options* o);

}  // namespace lab
