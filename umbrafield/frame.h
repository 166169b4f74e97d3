// The demo's frame: the numbers its window, view, shadow texture, light and
// camera are made with, named once, and the camera and light steps of every
// frame, for the demo and for every program that draws its world.
#pragma once

#include "lumicore/lumicore.h"

namespace umbrafield {

// The window the demo asks for: its drawing area in pixels, colour bits and
// title.
constexpr int kWindowWidth = 800, kWindowHeight = 600, kWindowBits = 32;
constexpr const char kTitle[] = "Creazione di ombre tramite texture";

// The far plane of the camera's view, in world units (OpenGL_Init's Depth).
constexpr double kFarPlane = 100.0;

// The shadow texture: its side in texels (the library clamps it to the
// drawing area), the depth range the light sees in world units, and the zoom
// of the light's view.
constexpr int kShadowSize = 512;
constexpr int kShadowDepth = 100;
constexpr float kShadowZoom = 2.56f;

// The light circles the world at kLightRadius units from its centre,
// kLightHeight units above the floor, turning kLightStep radians a frame;
// kLightW is the w of its homogeneous position.
constexpr float kLightRadius = 55.0f, kLightHeight = 25.0f, kLightW = 0.1f, kLightStep = 0.025f;

// The camera stands kCameraDistance units back, looks down kCameraTilt
// degrees, and the mouse turns it kMouseSpeed degrees a pixel.
constexpr float kCameraDistance = 30.0f, kCameraTilt = 45.0f;
constexpr int kMouseSpeed = 2;

// Moves the modelview matrix from the world to the camera: back by
// kCameraDistance, down by kCameraTilt degrees, then the mouse's turn and
// zoom (SetGLMouseMove with the left button). Leaves the modelview matrix
// multiplied; the matrix mode is not changed.
void ApplyCamera();

// Turns the light one step back along its circle (Anim -= kLightStep). Anim
// stays within one turn below its start, so that single precision never
// coarsens the step however long the demo runs.
void AdvanceLight();

// Places GL_LIGHT0 at the light's point on its circle for the current Anim,
// in the current modelview's coordinates; a marker_size above 0 also draws
// the light as a point of that size.
void PutLight(float marker_size = 0);

// The steps of one pass of the frame loop (LoopPass), in their order.
enum class FrameStep {
  kBegin,         // nothing done yet
  kClear,         // the loop's colour clear
  kMessages,      // one window message handled (SetGLMsg)
  kFrameClear,    // the frame's colour and depth clear, the identity loaded
  kDepthPass,     // GenTexShadow
  kSetUp,         // the 2D and 3D views, the keys, the camera and the light
  kTexturedPass,  // BindTexShadow
  kShadowPass,    // DrawTexShadow
  kSwap,          // SwapBuffers
};

// What a program that measures or varies the demo's frame puts into it,
// without a copy of it: the scene each pass draws (null: the demo's own
// BaseScena2, Scena and BaseScena), a function called after each step (null:
// none; after kFrameClear is just before the depth pass), the shadow
// texture's side in texels and the light's zoom that the depth pass is given
// (GenTexShadow's Size and Quality), and whether the light takes its step
// this frame (it is placed either way). The defaults are the demo's own.
struct FrameHooks {
  lumicore::LumiProcedure casters = nullptr;
  lumicore::LumiProcedure textured = nullptr;
  lumicore::LumiProcedure base = nullptr;
  void (*after)(FrameStep step) = nullptr;
  int shadow_size = kShadowSize;
  float shadow_zoom = kShadowZoom;
  bool light_moves = true;
};

// The hooks of every frame that follows, until changed; null, as in the demo,
// for the demo's own frame. The frame keeps the pointer, not a copy.
void SetFrameHooks(const FrameHooks* hooks);

}  // namespace umbrafield
