// The lab's panel: one image button of the class "IMAGEBUTTON" per control,
// in a column over the left of the picture (two where the drawing area is
// too short for one). A click reaches the lab as the
// library delivers it, WM_COMMAND through GetInputCommand while ShowMenuBar
// is on, and does what the control's key does.
#pragma once

#include "controls.h"
#include "platform/win32.h"

namespace lab {

// Turns the library's menu hooks on (ShowMenuBar, with CreateMenuBar and
// CreateMouseMenu that make no menu) and routes WM_COMMAND to the panel;
// before the window is made.
void SetUpPanel();

// Makes the buttons on the GL window, their images read from the folder of
// the scene textures (the working directory), in columns down the left of
// the drawing area: a column ends where the next button would pass the
// area's bottom. With PrintPanel on, prints "button NAME KEY at X Y W H" for
// each, in pixels of the drawing area.
void MakePanel();
void PrintPanel(bool on);

// The right edge of the panel's last column, in pixels of the drawing area
// (0 before MakePanel).
int PanelRight();

// Once a frame: the buttons of the toggles that are on and of the chosen
// strength show their pressed face (their normal and pressed images trade
// places), the others their own.
void ShowWhatIsOn();

// The control whose button is under the pointer (hovered or pressed), -1
// for none.
int HoveredControl();

// The button of a control, 0 before MakePanel or where it could not be made.
HWND ButtonOf(Control control);

// Shows or hides the panel and the status bar together (the benchmark times
// the demo's own frame in the lab's window without them).
void ShowPanel(bool shown);

// The window procedure's WM_COMMAND, as GetInputCommand receives it.
LRESULT OnCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace lab
