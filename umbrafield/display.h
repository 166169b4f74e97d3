// The display a windowed program of the project needs, looked for before the
// program asks or writes anything, so that without one it says so in one
// line and ends.
#pragma once

namespace umbrafield {

// The exit status of a windowed program that found no display.
constexpr int kNoDisplayStatus = 1;

// How the demo's picture is had without a display.
constexpr const char kShotInstead[] = "umbrafield-shot draws the demo's picture to a PNG file without a display";

// Opens the display windows will appear on. Returns true when there is one;
// otherwise writes one line on stderr, "<program>: no window can be shown:
// <which display was tried, or that none is set>; <instead>", and returns
// false. `instead` says how to get the program's picture without a display.
bool OpenDisplay(const char* program, const char* instead = kShotInstead);

}  // namespace umbrafield
