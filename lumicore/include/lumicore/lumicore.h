// Lumicore: a support library for fixed-function OpenGL programs.
//
// One OpenGL window, one device context and one rendering context per
// process, plain procedures and module-level state. Everything runs on the
// thread that created the window.
//
// A program calls, in this order: OGLWindowSetting and CreateOGLWindow; the
// view set-up (OpenGL_Init, SetGLLight and friends); its texture loads
// (TextureLoadID); then, each frame, SetGLMsg, its drawing and SwapBuffers
// on DCWindow, while Active holds; DeleteOGLWindow at the end.
//
// Angles are in degrees. Colours passed as four numbers come alpha first
// (A, R, G, B), each 0 to 1.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>
#include <vector>

#include "platform/win32.h"

namespace lumicore {

// ------------------------------------------------------------------ window
// Cursor kinds for OGLWindowSetting: the system cursors, or FileCursor for a
// cursor file.
enum {
  Arrow = 1,
  IBeam = 2,
  Wait = 3,
  Cross = 4,
  UpArrow = 5,
  Size = 6,
  FileCursor = 7,
  SizeNWSE = 8,
  SizeNESW = 9,
  SizeWE = 10,
  SizeNS = 11,
  SizeAll = 12,
  NoCursor = 13,
  Hand = 14,
  AppStarting = 15,
  Help = 16,
};
// Icon kinds for OGLWindowSetting: the application icon, or an icon file.
enum { Generic = 1, FileIcon = 2 };

extern HWND HWindow;    // the window, once created
extern HDC DCWindow;    // its device context: the one to pass to SwapBuffers
extern HGLRC RCWindow;  // its rendering context, current from creation on
extern int Width;       // the drawing area in pixels: as asked for, or the
extern int Height;      // whole screen in full-screen mode; a status bar
                        // has a strip of its own below it
extern int Bits;        // colour bits asked for
extern bool FullScreen;
extern bool Active;     // true from WM_CREATE until WM_DESTROY: the frame
                        // loop runs while it holds
extern int SetTypeCursor;
extern const char* CursorFile;
extern int SetTypeIcon;
extern const char* IconFile;
extern DWORD Pixel_Format_Flags;  // added to the pixel format's own flags
extern bool ShowMenuBar;          // the menu hooks are called only when set
extern bool ShowStatusBar;        // CreateOGLWindow makes a status bar
extern void (*CreateMenuBar)();   // called once the window exists; may be null
extern HWND HStatus;              // the status bar, when made
extern WNDCLASSEXA WindowClassEx;  // the "IMAGEBUTTON" class as registered

// Chooses the window class's cursor (a kind above; CurFile for FileCursor)
// and icon (Generic, or IcoFile for FileIcon), for the next CreateOGLWindow.
// A kind outside the list gives no cursor or icon.
void OGLWindowSetting(int TypeCursor, const char* CurFile, int TypeIcon, const char* IcoFile);

// Registers the classes, creates the window with AppName as its title and a
// drawing area of AppWidth by AppHeight pixels at the screen's origin (the
// whole screen, at its current mode, when AppFullScreen), makes the menu and
// status bar when asked, and makes a double-buffered GL context current.
// With ShowStatusBar the window is PLATFORM_STATUS_BAR_HEIGHT pixels taller,
// the bar's strip below the drawing area (in full screen the drawing area is
// that much shorter).
// Returns true; any failure is fatal (ThrowError): the library keeps one
// window per process, so a second call fails as a registration error.
bool CreateOGLWindow(const char* AppName, int AppWidth, int AppHeight, int AppBits, bool AppFullScreen);

// Releases the context and the device context and destroys the window,
// which clears Active. Safe to call again: the second call finds nothing.
void DeleteOGLWindow();

// The steps of CreateOGLWindow, each usable alone: registration of
// "GLWindow" (and of "IMAGEBUTTON" once; false when "GLWindow" is already
// registered), creation and showing of the window (0 on failure), and the
// pixel format and context on hParent's device context (false on failure).
// The pixel format takes Bits for each of its byte-wide sizes, clamped to a
// byte, so that an out-of-range count cannot wrap.
bool WindowRegister();
HWND WindowCreate(const char* pcApplicationName);
bool WindowInit(HWND hParent);

// Shows the message in a box captioned "Error" (where no box can be shown,
// "Error: <message>" on stderr instead), says on stderr in one line the
// platform's reason (its last error, in words) and ends the program with
// exit status 1, so that a script sees that the window could not be made.
[[noreturn]] void ThrowError(const char* pcErrorMessage);

// ------------------------------------------------------------------- input
// The axes SetGLMouseMove turns about: the view's own (GL_M0) or one of the
// world's.
enum { GL_M0 = 0, GL_MX = 1, GL_MY = 2, GL_MZ = 3 };
constexpr int KEY_TABLE_SIZE = 501;
constexpr int MAX_STATUS_ITEMS = 20;

extern BOOL SetKey[KEY_TABLE_SIZE];  // by virtual-key code: non-zero while held
extern bool LeftMouseDown;
extern bool RightMouseDown;
extern bool MouseFree;  // mouse-look: the cursor is held at the centre
extern int XCoord;      // where the left drag was last seen, in pixels
extern int YCoord;
extern int ZCoord;      // where the right drag was last seen, vertically
extern float XRot;      // the view's turn from dragging, in degrees
extern float YRot;
extern float Depth;     // the view's move from the right drag, world units
extern int MSpeed;      // the drag's speed, as last given to SetGLMouseMove
extern POINT MPos;
extern MSG Msg_;        // the message SetGLMsg handled last
extern void (*CreateMouseMenu)();  // WM_CONTEXTMENU; only with ShowMenuBar, may be null
extern WNDPROC GetInputCommand;    // WM_COMMAND; only with ShowMenuBar, may be null
extern char FileName[261];         // the status bar's first text
extern HWND AWnd;                  // the status bar CreateStatusBar made
extern int StatusItem[MAX_STATUS_ITEMS + 1];  // the parts' right edges, indices 1..20
extern int MaxStatusItem;                     // how many parts
extern int Edges[MAX_STATUS_ITEMS + 1];       // the edges as sent, indices 1..20

// The GL window's procedure: WM_CREATE and WM_DESTROY set and clear Active,
// Escape destroys the window, keys are held in SetKey until released (codes
// outside the table are ignored), drags turn (left) and move (right) the
// view, WM_COMMAND and WM_CONTEXTMENU go to the hooks above when
// ShowMenuBar is set and the hook is not null.
LRESULT GLWndProc(HWND Window, UINT AMessage, WPARAM WParam, LPARAM LParam);

// Handles at most one waiting message of the thread's queue, without
// waiting; call it once a frame.
void SetGLMsg();

// True while the key is held: Key is its virtual-key code (a capital letter
// or a digit for those keys).
bool SetGLKey(char Key);

// Multiplies the current matrix by the view the mouse has made: a move of
// Depth along the chosen axis, then the turns XRot and YRot, in degrees.
// Speed sets the drag's speed for the moves that follow: half a degree a
// pixel times Speed for turns, a tenth of a unit a pixel times Speed for
// depth. Another XYZ only sets the speed.
void SetGLMouseMove(int XYZ, int Speed);

// Makes a status bar at the bottom of Parent with the text "Percorso file"
// and MaxStatusItem parts ending at StatusItem[1..], clamped to 1 to 20
// parts so that the edge tables cannot overflow. Returns it, or 0 when
// Parent is 0. On the GL window it keeps a strip of its own: Height becomes
// the client area above it, where the view set-ups put the viewport. Its
// parts' texts are set with SB_SETTEXTA and read with SB_GETTEXTA.
HWND CreateStatusBar(HWND Parent);

// ----------------------------------------------------------- image buttons
// Windows of the class "IMAGEBUTTON", made with BmpType set to a path
// prefix: the button shows BmpType + "N.BMP" (normal), "H.BMP" (under the
// mouse) and "P.BMP" (pressed), is shaped by the normal image's pixels that
// are not magenta (255, 0, 255), sizes itself to that image, and on a click
// posts WM_COMMAND with its control id to its parent. A missing image paints
// nothing for its state.
constexpr int ALLOC_UNIT = 100;  // rectangles the region builder adds at a time
extern std::string BmpType;
// A button's window properties (GetPropA): its state, and the memory device
// contexts holding its three images, which it paints from by state.
constexpr const char IMAGEBUTTON_STATE_PROP[] = "HOVERMODEBYTE";
constexpr const char IMAGEBUTTON_NORMAL_PROP[] = "NORMALBITMAP";
constexpr const char IMAGEBUTTON_HOVER_PROP[] = "HOVERBITMAP";
constexpr const char IMAGEBUTTON_PRESSED_PROP[] = "PRESSBITMAP";
// The states it holds there.
enum : HANDLE { IMAGEBUTTON_NORMAL = 1, IMAGEBUTTON_HOVER = 2, IMAGEBUTTON_PRESSED = 3 };

LRESULT HoverButtonHandler(HWND Wnd, UINT iMsg, WPARAM wParam, LPARAM lParam);

// Loads a BMP file (every kind LoadImageA takes: RLE8 and RLE4 as 8 and
// 4-bit images, the OS/2 core header, channel masks of any width) as a DIB
// section and makes Pal a palette for it: the file's own colours for 8 bits
// or fewer, a halftone palette otherwise. 0 on failure; the caller deletes
// both objects.
HBITMAP LoadBmpFromFile(const char* FileName, HPALETTE& Pal);

// A region of the pixels of the BMP file whose colour is not within
// TransColor to TransColor + Tolerance (each channel checked), in the
// image's coordinates, top row at y 0. 0 when the file cannot be read; the
// caller deletes it.
HRGN BitmapToRegion(const char* BmpName, COLORREF TransColor, BYTE Tolerance);

// -------------------------------------------------- view set-up and lights
extern float AmbientLight[4];   // RGBA, 0.5 grey
extern float DiffuseLight[4];   // RGBA, white
extern float SpecularLight[4];  // RGBA, white
extern float LightPosition[4];  // the light's x, y, z, w, as last placed

// The 3D view: clear colour (A, R, G, B), viewport over the drawing area
// (above the status bar's strip when there is one), a 45-degree perspective
// from 0.1 to Depth world units, identity modelview, depth test (less or
// equal), the blend function (source alpha, one), a white half-transparent
// current colour, a local viewer, nicest hints, automatic and normalised
// normals. Leaves the matrix mode at GL_MODELVIEW.
void OpenGL_Init(double Depth, double A, double R, double G, double B);

// The 2D view: clear colour (A, R, G, B), viewport over the drawing area
// (as OpenGL_Init places it), an orthographic view -2..2 across and as much
// down as keeps the proportions, -2..2 deep, identity modelview, depth test
// and normalised normals. Leaves the matrix mode at GL_MODELVIEW.
void OpenGL_I2D(double A, double R, double G, double B);

// Two-sided lighting on and off.
void TwoSideOn();
void TwoSideOff();

// Back faces culled, counter-clockwise faces in front.
void SetGLRefractive();

// Turns lighting and light NLight on with AmbientLight, DiffuseLight and
// SpecularLight, and places it at (L0, L1, L2, L3) in the current
// modelview's coordinates, kept in LightPosition.
void SetGLLight(GLenum NLight, float L0, float L1, float L2, float L3);

// Places light NLight at (LX, LY, LZ, LVal) in the current modelview's
// coordinates, kept in LightPosition: issue it after the camera to fix the
// light in the world. A Size other than 0 also draws the light as a point
// of that size in pixels, and leaves the point size at Size.
void PutGLPointLight(GLenum NLight, float Size, float LX, float LY, float LZ, float LVal);

// ----------------------------------------------------------------- shadows
// Shadows from a depth texture seen from the light at LightPosition, looking
// at the origin, drawn in three passes each frame: GenTexShadow, then
// BindTexShadow with the textured world under the camera, then DrawTexShadow
// blending the shadows over it. A scene procedure may be null: the pass then
// draws nothing.
typedef void (*LumiProcedure)();
// How dark the shadows are: DrawTexShadow's blend functions.
enum { SHADOW_TEXTURE_SOFTH = 0, SHADOW_TEXTURE_MEDIUM = 1, SHADOW_TEXTURE_DARK = 2 };

// The polygon offset's factor SetTexShadow gives the depth pass (its units
// are 0): depths pushed back by 4 times their slope.
constexpr GLfloat SHADOW_OFFSET_FACTOR = 4.0f;

// The side in pixels of the square buffer the depth pass draws into and
// copies from: 0 (the default) for the window's drawing area; a program that
// binds a framebuffer of its own for the pass sets its side here, and
// GenTexShadow then takes Sizes up to it whatever the window's size.
extern int DepthBufferSide;

// Makes Texture a shadow texture and leaves it bound: linear filtering,
// clamped, compared with the depth (R to texture, intensity), eye-linear
// generation of all four coordinates, separate specular colour, a polygon
// offset of factor SHADOW_OFFSET_FACTOR for the depth pass, depth test (less
// or equal).
void SetTexShadow(GLuint& Texture);

// The depth pass: draws RecordScene from the light, with colour writes,
// lighting and normalising off and the polygon offset on, into the lower
// left Size by Size pixels, and copies their depth into the bound texture.
// The light sees a 45-degree field narrowed by Quality (below 1 counts as 1)
// from 35 to MaxDepth world units; its matrices are stored in ModelView and
// Projection. Size is at most the drawing area's smaller side (or
// DepthBufferSide when it is set); a larger one gives the largest power of
// two that fits, since the depth is read from that buffer. A light on the y axis has no direction to look at the origin from:
// the whole world then counts as lit. Leaves the viewport at Size by Size,
// the light's matrices loaded, the matrix mode at GL_MODELVIEW, and the
// state it changed back (smooth shading, lighting, normalising, colour
// writes on, polygon offset off).
void GenTexShadow(LumiProcedure RecordScene, float (&ModelView)[16], float (&Projection)[16], int Size,
                  int MaxDepth, float Quality);

// The textured pass: clears the depth, draws RecordSceneWithTextures under
// the current view with an identity texture matrix, then leaves in the
// texture matrix the light's camera (the bias of 0.5, Projection,
// ModelView) for the shadow pass, and the matrix mode at GL_MODELVIEW.
void BindTexShadow(LumiProcedure RecordSceneWithTextures, const float (&ModelView)[16],
                   const float (&Projection)[16]);

// The shadow pass: binds Texture and draws RecordScene blended by TypeShadow
// (another value keeps the blend function in force), with the shadow
// texture's coordinates generated from the eye, modulated. Leaves Texture
// bound, blending and coordinate generation off and the blend function at
// (source alpha, one).
void DrawTexShadow(LumiProcedure RecordScene, int TypeShadow, const GLuint& Texture);

// The triangles RecordScene draws, in world coordinates, for a program that
// traces rays through the same geometry it renders. The scene is drawn in
// OpenGL's feedback mode (GL_3D) under an identity modelview and an
// orthographic projection over the box from Low to High (world units, each
// Low below its High), with culling, lighting, polygon offset and clip
// planes off and polygons filled, so that faces turned either way are
// taken; a scene that turns culling on itself is taken as it culls. Whatever
// lies outside the box is clipped to it. Each polygon is fanned into
// triangles from its first corner (Mesa hands back triangles already), its
// corners' window coordinates turned back into the box's world coordinates;
// points, lines and pixels are left out. Appends 9 floats a triangle to Triangles (x, y, z of its three
// corners, in the order drawn) and returns how many triangles it appended.
// The scene is drawn again with a larger buffer as long as the last one
// overflowed (up to about 5 million triangles). Captures nothing and
// returns 0 outside GL_RENDER mode, for a null scene or an empty box. Leaves
// every GL state as it found it: matrices and matrix mode, viewport, depth
// range, enables, polygon mode, the feedback buffer last given, and the
// render mode GL_RENDER.
int CaptureGLTriangles(LumiProcedure RecordScene, const float (&Low)[3], const float (&High)[3],
                       std::vector<float>& Triangles);

// ---------------------------------------------------------------- textures
constexpr int TEXTURE_SLOTS = 501;
extern GLuint TextureID2[TEXTURE_SLOTS];  // the texture name in each slot
extern GLint GL_MIN_FILTER;  // the filters the next loads use (linear);
extern GLint GL_MAG_FILTER;  // a mipmap filter also builds the mipmaps

// Loads a 24- or 32-bit BMP file with a Windows header into slot Num (0 to
// 500; others are ignored) as a new texture, repeating, with the filters
// above, and leaves it bound with texturing on; 32-bit masks of any width
// are scaled to bytes, and a file cut short gives black where it stops. A
// file that cannot be read, of another depth, or with the OS/2 core header,
// leaves the slot with an empty texture; the library says nothing, and the
// program decides what to tell its user.
void TextureLoadID(const char* BmpFile, int Num);

// Binds slot Num's texture; a slot outside 0 to 500 is ignored.
void TextureSelectID(int Num);

// The bits per pixel in a BMP file's header, or 0 when it is no BMP file or
// cannot be read.
int GetBmpDepth(const char* BmpFile);

// Swaps the first and third byte of each of Size 3-byte pixels in place.
void SwapRGB(void* Data, int Size);

// Builds the mipmaps of the bound texture from Width by Height pixels of 24
// (RGB) or 32 (BGRA) bits; other formats are ignored.
void AddMipmapsTexture(int Format, int Width, int Height, const void* Bits);

// -------------------------------------------------------------- primitives
// None of these binds a texture or changes an enable flag.
extern double FNormal[3];  // FindNormal's result

// The unit normal of the triangle V1, V2, V3, counter-clockwise in front,
// into FNormal.
void FindNormal(double V1X, double V1Y, double V1Z, double V2X, double V2Y, double V2Z, double V3X,
                double V3Y, double V3Z);

// Scales (X, Y, Z) to unit length; a zero vector stays zero.
void ReduceToUnit(double& X, double& Y, double& Z);

// Two vertices, each after its texture coordinate when Texture is set: half
// of a quad, inside the caller's glBegin.
void LineFree(float TX1, float TY1, float TX2, float TY2, float X1, float Y1, float Z1, float X2, float Y2,
              float Z2, bool Texture);

// A box from corner (X1, Y1, Z1) to (X2, Y2, Z2) placed at (X, Y, Z), its
// faces outward and counter-clockwise, with normals, the texture repeated
// TSize times per world unit. Leaves the modelview matrix as it found it.
void Cubo2(float X, float Y, float Z, float X1, float Y1, float Z1, float X2, float Y2, float Z2,
           float TSize);

// ------------------------------------------------------------------ teapot
extern const int PatchData[10][16];  // the ten patches' control point indices
extern const float CPData[127][3];   // the control points
extern const float Tex[8];           // (s, t) at each patch's corners

// The Utah teapot at (X, Y, Z), scaled by Scale, its spout along x and its
// lid along z, each patch evaluated on Res by Res quads (below 2 counts as
// 2), with normals and texture coordinates. Leaves the matrices, the
// culling and the evaluator state as it found them.
void PutGLTeapot(float X, float Y, float Z, float Scale, int Res);

}  // namespace lumicore
