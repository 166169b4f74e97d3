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

}  // namespace umbrafield
