// The lab's own buffer for the depth pass: a framebuffer object as large as
// the largest shadow texture Size, so that every Size can be drawn whatever
// the window's size. Without one, the depth pass draws into the window as
// the demo's does, and the Sizes the drawing area cannot hold are skipped.
#pragma once

#include "frame.h"

namespace lab {

// Makes the buffer (once the GL context is current) and sets the largest
// Size the depth pass can draw (SetLargestSize). Says in one line on stderr
// when GL gives no framebuffer of that size.
void MakeDepthBuffer();

// The depth pass's buffer: the framebuffer and its side, both 0 for the
// window.
void UseDepthBuffer(umbrafield::DepthPass* depth_pass);

// Frees the buffer (before the GL context goes).
void ForgetDepthBuffer();

}  // namespace lab
