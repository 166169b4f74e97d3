// The lab's frame: its settings into the demo's frame through the hooks, its
// keys read as they go down, its views drawn before the swap.
#include "lab.h"

#include "depth_inset.h"
#include "error_view.h"
#include "frustum.h"
#include "panel.h"
#include "pass_alone.h"
#include "settings.h"
#include "status.h"
#include "umbrafield.h"

namespace lab {

namespace {

using umbrafield::FrameStep;

int g_width = umbrafield::kWindowWidth, g_height = umbrafield::kWindowHeight;

umbrafield::FrameHooks g_hooks;
void (*g_after_views)() = nullptr;
// Whether each control's key was down at the last look, so that a key acts
// once when it goes down, however long it is held.
bool g_was_down[kControlCount] = {};

void ReadKeys() {
  for (const ControlInfo& c : kControls) {
    // 1, 2 and 3 are the demo's own keys, which its frame reads.
    if (c.group == Group::kStrength) continue;
    const bool down = lumicore::SetGLKey(c.key);
    if (down && !g_was_down[int(c.control)]) Apply(c.control);
    g_was_down[int(c.control)] = down;
  }
}

void FillHooks() {
  const Settings& s = Current();
  g_hooks.shadow_size = s.size;
  g_hooks.shadow_zoom = s.zoom;
  g_hooks.light_moves = !s.paused || s.step;
  // The error view reads the map's verdict from the comparison alone.
  g_hooks.base = ShadowPassScene(s.error_view ? PassAlone::kComparison : s.pass);
  g_hooks.depth_pass.offset_factor = s.offset;
  g_hooks.depth_pass.offset_units = s.units;
  g_hooks.depth_pass.filter = s.nearest ? GL_NEAREST : GL_LINEAR;
  g_hooks.depth_pass.edge = s.clamp_to_edge ? GL_CLAMP_TO_EDGE : GL_CLAMP;
  g_hooks.depth_pass.back_faces = s.back_faces;
}

void OnStep(FrameStep step) {
  if (step == FrameStep::kMessages) {
    ReadKeys();
    FillHooks();
  }
}

void DrawViews() {
  const Settings& s = Current();
  // First, while the buffers hold the frame alone.
  if (s.error_view) DrawErrorView(g_hooks.casters ? g_hooks.casters : umbrafield::BaseScena2);
  if (s.frustum_view) DrawLightFrustum();
  if (s.depth_view) DrawDepthInset();
  UpdateStatus();
  if (g_after_views) g_after_views();
}

}  // namespace

void SetDrawingArea(int width, int height) {
  g_width = width;
  g_height = height;
}

void StartWindow(bool full_screen) {
  SetUpStatusBar();
  SetUpPanel();
  umbrafield::StartAt(full_screen, g_width, g_height);
  MakePanel();
}

void StartPicture(bool full_screen) { umbrafield::StartAt(full_screen, g_width, g_height); }

void LabPass(void (*after_views)()) {
  FillHooks();
  g_hooks.after = OnStep;
  g_after_views = after_views;
  umbrafield::SetFrameHooks(&g_hooks);
  umbrafield::LoopPass(DrawViews);
  umbrafield::SetFrameHooks(nullptr);
  g_after_views = nullptr;
  // A step of the held light is taken by the frame it was asked for.
  if (g_hooks.light_moves) Current().step = false;
}

int Loop() {
  do {
    LabPass();
  } while (lumicore::Active);
  lumicore::DeleteOGLWindow();
  return 0;
}

}  // namespace lab
