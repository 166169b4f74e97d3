// The lab's readout in the library's status bar: the frame rate measured
// over about a second and every setting, one part each, fitted to the bar's
// width; or, in their place, the meaning of the button under the pointer,
// or the probe's figures.
#pragma once

#include <string>
#include <vector>

namespace lab {

// Asks the library for a status bar (ShowStatusBar); before the window is
// made.
void SetUpStatusBar();

// What each part says now, in the forms that fit the bar: the frame rate,
// the shadow strength, the polygon offset, the shadow texture's Size, the
// light's zoom, the comparison's filter, the light, the views. While a
// button is hovered or a probe is on, one text in their place.
std::vector<std::string> StatusTexts();

// The parts' right edges in pixels for those texts (the last runs to the
// bar's end, -1).
std::vector<int> StatusEdges();

// Once a frame: counts the frame, reads the shadow texture's side from GL,
// lays the parts out and sends the texts that changed (SB_SETTEXTA), and
// repaints the bar. Does nothing without a status bar.
void UpdateStatus();

// When on, every change of the texts is also printed on stdout as one line,
// "status: " and the parts joined by " | ", for scripts that drive the lab.
void PrintStatusChanges(bool on);

}  // namespace lab
