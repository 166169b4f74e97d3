// The demo's world drawn other ways, to see what its parts cost: without the
// teapot, and as a reference submitted from display lists compiled once with
// the teapot's grids evaluated beforehand.
#pragma once

#include "frame.h"

namespace bench {

// The demo's own scenes (all hooks null), the world without the teapot, and
// the reference world (valid after CompileReference).
extern const umbrafield::FrameHooks kDemo;
extern const umbrafield::FrameHooks kNoTeapot;
extern const umbrafield::FrameHooks kReference;

// Compiles the reference world's display lists in the current GL context.
void CompileReference();

}  // namespace bench
