// The demo's start-up without a display, for the programs that write its
// pictures or measure its frames, and the picture they read back.
#pragma once

#include <string>
#include <vector>

#include "umbrafield.h"

namespace umbrafield {

// Starts a program of the demo's world headless: SDL's offscreen driver, the
// start-up question answered "No" through the platform's message-box hook,
// vsync off, the texture folder found (UseTextureDir), then start(false).
// Returns false, after one line on stderr, when no GL context can be made;
// the start is then not run.
bool StartHeadless(void (*start)(bool full_screen) = Start);

// Reads the drawing area's back buffer (Width by Height pixels of
// GL_BACK) as RGB bytes, rows bottom-up as GL stores them. Leaves the pack
// alignment at 1 and the read buffer at GL_BACK.
std::vector<unsigned char> ReadBackBuffer();

// Writes w by h RGB pixels, rows bottom-up, as a PNG file at path. Returns
// false when the file cannot be written.
bool WritePng(const char* path, int w, int h, const std::vector<unsigned char>& rgb_bottom_up);

// Where a picture named `out` goes: in the folder the program was started
// in, unless `out` is absolute. Ask before StartHeadless, which moves to the
// textures' folder.
std::string PicturePath(const std::string& out);

// Why the first frame has no shadows: said when a picture of it is asked for.
constexpr const char kFirstFrameUnlit[] =
    "its light stands at the world's centre, where the light's camera has no direction (frame 2 and later have one)";

// The frame the picture programs write when none is asked: by then the light
// has turned 1.5 radians from its start, where it stood at the origin and
// the depth pass saw nothing, and every shadow and view of the light shows.
constexpr long kPictureFrame = 60;

// Draws frame `frame` in one pass (pass, given what to do before its swap)
// after SkipToFrame, reads its picture back, tears the window down and
// writes the picture at `path`, then prints `out` on stdout. The picture is
// the one the loop shows in its pass number `frame`, at the cost of one
// frame. Returns the exit status: 1, after one line on stderr, when the file
// cannot be written.
int WriteLastFrame(const std::string& path, const std::string& out, long frame,
                   void (*pass)(void (*before_swap)()));

}  // namespace umbrafield
