// The controls' help texts.
#include "help.h"

#include <cstdio>

#include "settings.h"

namespace lab {

namespace {

// Joins the values with ", " using %g and marks the one that equals `demo` exactly; if none does,
// nothing is marked.
template <class T, int N>
std::string ListOf(const T (&values)[N], T demo) {
  std::string list;
  for (const T& v : values) {
    char text[48];
    std::snprintf(text, sizeof text, "%s%g%s", list.empty() ? "" : ", ", double(v), v == demo ? " (the demo's)" : "");
    list += text;
  }
  return list;
}

}  // namespace

std::string ValuesOf(Control control) {
  switch (control) {
    case Control::kOffset: return ListOf(kOffsets, lumicore::SHADOW_OFFSET_FACTOR);
    // The demo's units are taken as 0, so the list's entry equal to 0 is the one marked.
    case Control::kUnits: return ListOf(kUnitsList, 0.0f);
    case Control::kSize: return ListOf(kSizes, umbrafield::kShadowSize);
    case Control::kZoom: return ListOf(kZooms, umbrafield::kShadowZoom);
    default: return "";
  }
}

std::string HelpOf(Control control) {
  const std::string values = ValuesOf(control);
  // kControls is indexed by the control's number, so its rows must follow the enum's order; a
  // control with no values gets no colon.
  return kControls[int(control)].help + (values.empty() ? "" : ": " + values);
}

}  // namespace lab
