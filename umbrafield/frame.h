// The demo's frame: the numbers its window, view, shadow texture, light and
// camera are made with, named once; the state that lives from frame to
// frame; the frame itself, its steps and the loop that runs it, for the demo
// and for every program that draws its world.
#pragma once

#include "lumicore/lumicore.h"

namespace umbrafield {

// The frame's state, as the demo keeps it from one frame to the next.
extern GLuint M_ShadowMap;         // the shadow texture (SetTexShadow)
extern float LightModelView[16];   // the light camera of the last depth pass
extern float LightProjection[16];
extern int SelectTypeShadow;       // the strength keys 1, 2 and 3 choose
extern float Anim;                 // the light's angle on its circle, radians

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

// Turns the light `radians` along its circle, the way it runs for a positive
// angle (Anim -= radians), keeping Anim within the same turn as AdvanceLight.
void TurnLight(float radians);

// Places GL_LIGHT0 at the light's point on its circle for the current Anim
// (at the hooks' height, kLightHeight without hooks), in the current
// modelview's coordinates; a marker_size above 0 also draws the light as a
// point of that size.
void PutLight(float marker_size = 0);

// The light's angle at start-up, in radians.
constexpr float kLightStart = 1.0f;

// Puts the light where it stands when frame `frame` (1 = the first) begins:
// Anim after frame - 1 steps, and the light's last position (LightPosition)
// where the previous frame left it, so that the next pass draws that frame
// exactly as the loop would after frame - 1 passes. Nothing else carries
// from one frame to the next: the depth texture and both buffers are made
// anew by every frame. Moves GL_LIGHT0 under the current modelview matrix
// (the frame places it again before it lights anything).
void SkipToFrame(long frame);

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

// How the depth pass makes and the shadow pass reads the shadow texture,
// for a program that varies what the demo fixes: the polygon offset's factor
// and units (glPolygonOffset), the comparison's filter (GL_LINEAR or
// GL_NEAREST, minification and magnification alike), the texture's edge
// (GL_CLAMP, which reads the border outside the light's field, or
// GL_CLAMP_TO_EDGE), whether the depth pass draws the faces turned from the
// light instead of those turned to it, and the buffer it draws into: 0 for
// the window (the demo's), else a framebuffer object framebuffer_side pixels
// square with a depth attachment, so that the shadow texture's Size is not
// bound by the window. The defaults are the demo's.
struct DepthPass {
  float offset_factor = lumicore::SHADOW_OFFSET_FACTOR;
  float offset_units = 0;
  GLint filter = GL_LINEAR;
  GLint edge = GL_CLAMP;
  bool back_faces = false;
  GLuint framebuffer = 0;
  int framebuffer_side = 0;
};

// What a program that measures or varies the demo's frame puts into it,
// without a copy of it: the scene each pass draws (null: the demo's own
// BaseScena2, Scena and BaseScena), a function called after each step (null:
// none; after kFrameClear is just before the depth pass), the shadow
// texture's side in texels and the light's zoom that the depth pass is given
// (GenTexShadow's Size and Quality), whether the light takes its step this
// frame (it is placed either way), the light's height above the floor, the
// depth pass's settings, which the frame puts in force before each depth
// pass, and the camera the textured and shadow passes are drawn from (null:
// the demo's, ApplyCamera). A camera is called with the perspective view
// over the window in force and an identity modelview; it may set the
// viewport and the projection, and leaves its view on the modelview matrix,
// with no model transform, in GL_MODELVIEW mode. The defaults are the demo's
// own.
struct FrameHooks {
  lumicore::LumiProcedure casters = nullptr;
  lumicore::LumiProcedure textured = nullptr;
  lumicore::LumiProcedure base = nullptr;
  void (*after)(FrameStep step) = nullptr;
  int shadow_size = kShadowSize;
  float shadow_zoom = kShadowZoom;
  bool light_moves = true;
  float light_height = kLightHeight;
  DepthPass depth_pass{};
  void (*camera)() = nullptr;
};

// The hooks of every frame that follows, until changed; null, as in the demo,
// for the demo's own frame, which makes exactly the demo's calls. The frame
// keeps the pointer, not a copy.
void SetFrameHooks(const FrameHooks* hooks);

// One frame: the clears, the light's depth pass, the 2D and 3D views, the
// keys, the camera, the light's step, the textured pass and the shadow pass.
// Calls the hooks set with SetFrameHooks between its steps; the demo sets
// none.
void OpenGL_Draw();
// The frame's view set-up after the depth pass: the 2D view, then the 3D one.
void OpenGL_Draw2D();
// Keys 1, 2 and 3 choose the shadows' strength (SelectTypeShadow).
void OpenGL_Keyboard();

// One pass of the frame loop: clear, one window message, the frame, swap.
// before_swap, when given, runs after the frame and before the swap, while
// the back buffer still holds the picture.
void LoopPass(void (*before_swap)() = nullptr);

// The frame loop while the window is active, then the teardown; returns the
// exit code.
int Loop();

}  // namespace umbrafield
