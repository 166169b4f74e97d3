// The lab's input: its window procedure in front of the library's, which
// acts on every key press once and on the middle button's clicks, and the
// queue emptied before each frame so that nothing waits behind a slow one.
#pragma once

#include "platform/win32.h"

namespace lab {

// Puts the lab's procedure in front of the library's on the GL window
// (after the window is made). Every message still reaches the library's
// procedure, which keeps the polled keys and the mouse's turn of the view.
void TakeInput();

// Handles every message waiting in the queue, through the window
// procedures, before the frame draws.
void HandleWaitingMessages();

// What the lab's procedure does with one message before the library sees
// it: a key going down (not a repeat) applies its control; Shift with an
// arrow key moves the light (repeats too); the middle button asks for a
// probe of the point under it. Called by the procedure; the tests call it
// with messages of their own.
void React(UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace lab
