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
// the shadow strength, the polygon offset (factor and units), the shadow
// texture's Size (and the side GL holds where it is not the one asked), the
// light's zoom, the comparison's filter, the texture's edge, the faces the
// depth pass draws, the light, and where there is room the error view's
// shares and the views. While a button is hovered or a probe is on, one text
// in their place.
std::vector<std::string> StatusTexts();

// What --print-status prints: "status: " and every part's full text joined
// by " | ", whatever fits the bar; or the text that takes the bar's place.
std::string StatusLine();

// The parts' right edges in pixels for those texts, or for others (the last
// runs to the bar's end, -1).
std::vector<int> StatusEdges();
std::vector<int> EdgesOf(const std::vector<std::string>& texts);

// Once a frame: counts the frame, reads the shadow texture's side from GL,
// lays the parts out and sends the texts that changed (SB_SETTEXTA), and
// repaints the bar. Does nothing without a status bar.
void UpdateStatus();

// When on, every change of StatusLine is also printed on stdout, for
// scripts that drive the lab.
void PrintStatusChanges(bool on);

}  // namespace lab
