// The lab's readout in the library's status bar: the frame rate measured
// over about a second, and every setting and view, one part each.
#pragma once

#include <string>
#include <vector>

namespace lab {

// Asks the library for a status bar and sets its parts (ShowStatusBar,
// StatusItem, MaxStatusItem); before the window is made.
void SetUpStatusBar();

// What each part says now: the frame rate, the shadow strength, the polygon
// offset factor, the shadow texture's Size (and the side GL holds where the
// drawing area made it smaller), the light's zoom, the comparison's filter,
// the light, the views, the polygon offset's units with the texture's edge
// and the faces the depth pass draws, and the error view's shares.
std::vector<std::string> StatusTexts();

// Once a frame: counts the frame, reads the shadow texture's side from GL,
// sends the parts whose text changed (SB_SETTEXTA) and repaints the bar. Does
// nothing without a status bar.
void UpdateStatus();

// When on, every change of the texts is also printed on stdout as one line,
// "status: " and the parts joined by " | ", for scripts that drive the lab.
void PrintStatusChanges(bool on);

}  // namespace lab
