// The frame's last pass on its own: the textured pass with no shadow pass
// over it, or the shadow pass's comparison alone, lit white, hidden black.
#pragma once

#include "lumicore/lumicore.h"
#include "settings.h"

namespace lab {

// The scene the frame's shadow pass draws for one pass alone: nothing at all
// (kTextured), or the world in plain unlit white that replaces what is under
// it, so that each pixel is the comparison's own 1 or 0, or the shade between
// that linear filtering gives (kComparison). Null for kNone: the demo's own
// scene. The comparison scene puts back every GL state it changes.
lumicore::LumiProcedure ShadowPassScene(PassAlone pass);

}  // namespace lab
