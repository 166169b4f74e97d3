// The shadow lab: the demo's own start-up and frame with the lab's settings
// put into the frame's hooks, its keys read after each message, its views
// drawn over the picture and its status bar brought up to date.
#pragma once

namespace lab {

// The drawing area the starts below ask for, in pixels (the demo's 800 by
// 600 unless changed); the status bar's strip comes on top of it.
void SetDrawingArea(int width, int height);

// The lab's window: the status bar and the menu hooks that bring the panel's
// clicks, the demo's own start-up, then the panel's buttons. full_screen as
// umbrafield::Start takes it.
void StartWindow(bool full_screen);

// The demo's start-up alone, for pictures: no status bar, no panel.
void StartPicture(bool full_screen);

// One pass of the lab's loop: umbrafield::LoopPass with the lab's hooks.
// The keys of the lab are read after the pass's message, before its frame;
// the views are drawn after the frame, then the status bar is updated, then
// after_views runs (when given) while the back buffer holds the picture, and
// the buffers are swapped. The frame's hooks are unset again afterwards.
void LabPass(void (*after_views)() = nullptr);

// Lab passes while the window is active, then the teardown; the exit status.
int Loop();

}  // namespace lab
