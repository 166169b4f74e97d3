// One pass alone: the shadow pass's scene replaced by nothing, or by the
// world in white whose texturing is the comparison alone.
#include "pass_alone.h"

#include "umbrafield.h"

namespace lab {

namespace {

void NoScene() {}

// Inside the shadow pass: the shadow texture is bound and compared, the
// coordinates generated from the light. Unlit white modulated by the
// comparison, written over the textured pass instead of blended with it.
void ComparisonScene() {
  glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_COLOR_BUFFER_BIT);
  glDisable(GL_LIGHTING);
  glBlendFunc(GL_ONE, GL_ZERO);
  glColor4f(1, 1, 1, 1);
  umbrafield::BaseScena();
  glPopAttrib();
}

}  // namespace

lumicore::LumiProcedure ShadowPassScene(PassAlone pass) {
  switch (pass) {
    case PassAlone::kTextured: return NoScene;
    case PassAlone::kComparison: return ComparisonScene;
    case PassAlone::kNone: break;
  }
  return nullptr;
}

}  // namespace lab
