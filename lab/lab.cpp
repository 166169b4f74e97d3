// The lab's frame: its settings into the demo's frame through the hooks, the
// waiting messages handled before it draws, its views drawn before the swap.
#include "lab.h"

#include "area.h"
#include "cameras.h"
#include "depth_buffer.h"
#include "depth_inset.h"
#include "error_view.h"
#include "frustum.h"
#include "input.h"
#include "panel.h"
#include "pass_alone.h"
#include "probe.h"
#include "settings.h"
#include "status.h"
#include "texel_grid.h"
#include "text.h"
#include "umbrafield.h"

namespace lab {

namespace {

using umbrafield::FrameStep;

// The lab's window title.
constexpr const char kTitle[] = "Umbrafield shadow lab";
// The views' names in the picture: their margin from its bottom, pixels.
constexpr int kCaptionMargin = 8;

int g_width = umbrafield::kWindowWidth, g_height = umbrafield::kWindowHeight;

umbrafield::FrameHooks g_hooks;
void (*g_after_views)() = nullptr;

void FillHooks() {
  const Settings& s = Current();
  g_hooks.shadow_size = s.size;
  g_hooks.shadow_zoom = s.zoom;
  g_hooks.light_moves = !s.paused || s.step;
  g_hooks.light_height = s.light_height;
  // The error view reads the map's verdict from the comparison alone.
  g_hooks.base = ShadowPassScene(s.error_view ? PassAlone::kComparison : s.pass);
  g_hooks.camera = CameraOf(s.camera);
  g_hooks.depth_pass.offset_factor = s.offset;
  g_hooks.depth_pass.offset_units = s.units;
  g_hooks.depth_pass.filter = s.nearest ? GL_NEAREST : GL_LINEAR;
  g_hooks.depth_pass.edge = s.clamp_to_edge ? GL_CLAMP_TO_EDGE : GL_CLAMP;
  g_hooks.depth_pass.back_faces = s.back_faces;
  UseDepthBuffer(&g_hooks.depth_pass);
}

void OnStep(FrameStep step) {
  if (step == FrameStep::kClear) {
    HandleWaitingMessages();
  } else if (step == FrameStep::kMessages) {
    FillHooks();
  }
}

void DrawViews() {
  const Settings& s = Current();
  // The picture's viewport (the light's eye has a square of its own), put
  // back for whatever reads the picture after the views.
  GLint picture[4];
  glGetIntegerv(GL_VIEWPORT, picture);
  // First, while the depth buffer holds the picture's depths and the colour
  // buffer the frame alone.
  UpdateProbe(g_hooks.depth_pass);
  if (s.error_view) DrawErrorView(g_hooks.casters ? g_hooks.casters : umbrafield::BaseScena2);
  if (s.texel_grid) DrawTexelGrid();
  if (s.camera == Camera::kObserver) DrawObserverScenery();
  else if (s.frustum_view) DrawLightFrustum();
  DrawProbeMark();
  ViewportToArea();
  if (s.depth_view) DrawDepthInset();
  const std::string caption = ViewCaption();
  if (!caption.empty()) DrawLabel(caption, DrawingArea().width / 2, kCaptionMargin, Anchor::kLowerCentre);
  ShowWhatIsOn();
  UpdateStatus();
  glViewport(picture[0], picture[1], picture[2], picture[3]);
  if (g_after_views) g_after_views();
}

}  // namespace

std::string ViewCaption() {
  std::string views;
  for (const ControlInfo& c : kControls)
    if (c.view && IsOn(c.control)) views += (views.empty() ? "" : ", ") + std::string(c.view);
  return views.empty() ? views : "view: " + views;
}

Area ViewCaptionBox() {
  const LabelSize size = MeasureLabel(ViewCaption());
  return {(DrawingArea().width - size.width) / 2, kCaptionMargin, size.width, size.height};
}

void SetDrawingArea(int width, int height) {
  g_width = width;
  g_height = height;
}

const umbrafield::DepthPass& DepthPassInForce() { return g_hooks.depth_pass; }

void StartWindow(bool full_screen) {
  SetUpStatusBar();
  SetUpPanel();
  umbrafield::StartAt(full_screen, g_width, g_height, kTitle);
  MakeDepthBuffer();
  MakePanel();
  TakeInput();
}

void StartPicture(bool full_screen) {
  umbrafield::StartAt(full_screen, g_width, g_height, kTitle);
  MakeDepthBuffer();
}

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

void TearDown() {
  ForgetLabels();
  ForgetTexelGrid();
  ForgetDepthBuffer();
  lumicore::DeleteOGLWindow();
}

int Loop() {
  do {
    LabPass();
  } while (lumicore::Active);
  TearDown();
  return 0;
}

}  // namespace lab
