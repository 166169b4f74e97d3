// What each control does, in words, with the values it steps through: for
// the lab's --help, the status bar's help on the button under the pointer,
// and the metainfo's list of keys, written once from the control table and
// the settings' value lists.
#pragma once

#include <string>

#include "controls.h"

namespace lab {

// The values a stepping control goes through, the demo's marked: "128, 256,
// 512 (the demo's), 1024"; empty for the other controls.
std::string ValuesOf(Control control);

// The control's help with the values it steps through: "next shadow texture
// Size: 128, 256, 512 (the demo's), 1024".
std::string HelpOf(Control control);

}  // namespace lab
