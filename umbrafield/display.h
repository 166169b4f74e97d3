// The display a windowed program of the project needs, looked for before the
// program asks or writes anything, so that without one it says so in one
// line and ends.
#pragma once

namespace umbrafield {

// The exit status of a windowed program that found no display.
constexpr int kNoDisplayStatus = 1;

// Opens the display windows will appear on. Returns true when there is one;
// otherwise writes one line on stderr, "<program>: no window can be shown:
// <which display was tried, or that none is set>", with how to get the
// demo's picture without a display, and returns false.
bool OpenDisplay(const char* program);

}  // namespace umbrafield
