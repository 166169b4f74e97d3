// The shadow lab: the demo's own start-up and frame with the lab's settings
// put into the frame's hooks, its keys read after each message, its views
// drawn over the picture and its status bar brought up to date.
#pragma once

#include <string>

#include "area.h"
#include "frame.h"

namespace lab {

// The drawing area the starts below ask for, in pixels (the demo's 800 by
// 600 unless changed); the status bar's strip comes on top of it.
void SetDrawingArea(int width, int height);

// The lab's window, titled as the lab: the status bar and the menu hooks
// that bring the panel's clicks, the demo's own start-up, the depth pass's
// own buffer, the panel's buttons and the lab's window procedure.
// full_screen as umbrafield::Start takes it.
void StartWindow(bool full_screen);

// The demo's start-up and the depth pass's buffer alone, for pictures: no
// status bar, no panel.
void StartPicture(bool full_screen);

// One pass of the lab's loop: umbrafield::LoopPass with the lab's hooks.
// Every waiting message is handled before the frame (the lab's window
// procedure acts on each key press); the views are drawn after the frame,
// the panel shows what is on, the status bar is updated, then after_views
// runs (when given) while the back buffer holds the picture, and the buffers
// are swapped. The frame's hooks are unset again afterwards.
void LabPass(void (*after_views)() = nullptr);

// The views that are on, as the picture names them at the bottom of the
// drawing area ("view: depth, frustum"; empty with none), and the box the
// words take there, in pixels of the drawing area.
std::string ViewCaption();
Area ViewCaptionBox();

// The depth pass's settings the last pass put in force.
const umbrafield::DepthPass& DepthPassInForce();

// Frees the lab's GL objects and tears the window down.
void TearDown();

// Lab passes while the window is active, then the teardown; the exit status.
int Loop();

}  // namespace lab
