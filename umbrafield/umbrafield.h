// Umbrafield: the demo's start-up and the three scenes of its little world,
// callable from the demo, the picture program, the lab, the benchmark and the
// tests; its frame is in frame.h.
#pragma once

#include "frame.h"
#include "lumicore/lumicore.h"
#include "textures.h"

namespace umbrafield {

// The scenes, and the groups of the world they are made of.
// The floor is a square of kFloorHalfSide units each way from the world's
// centre, on y = 0.
constexpr float kFloorHalfSide = 10;
void Floor();               // the floor quad
void PyramidPillarsWall();  // the six slabs, the three pillars and the wall
void Tower();               // the shaft, its top and the twelve crenellations
// The teapot, 7.5 units in front of the pyramid, its patches evaluated on a
// grid of resolution by resolution steps.
// PlaceTeapot multiplies the modelview matrix by the teapot's placement, its
// spout along x and its lid up.
constexpr int kTeapotResolution = 32;
void Teapot(int resolution = kTeapotResolution);
void PlaceTeapot();
void Quad(float X1, float Y1, float Z1, float X2, float Y2, float Z2, float X3, float Y3, float Z3, float X4,
          float Y4, float Z4);
void BaseScena();   // the world for the shadow pass: no texture selection
void BaseScena2();  // the shadow casters: everything but the floor
void Scena();       // the textured world

// The scene textures, one a slot, read from the working directory
// (UseTextureDir in textures.h finds it).
constexpr int kTextureCount = 4;
constexpr const char* kTextureFiles[kTextureCount] = {"Floor04.bmp", "rock.bmp", "stoneblocks.bmp",
                                                      "marmorizato.bmp"};

// Start-up: the full-screen question, then window, view, light, textures and
// the shadow texture.
bool AskFullScreen();
void Start(bool full_screen);
// The same start-up with a drawing area of width by height pixels and
// another title, for the lab and for measuring how the frame's cost grows
// with the area.
void StartAt(bool full_screen, int width, int height, const char* title = kTitle);
void OpenGL_CreateList();
void OpenGL_Texture();  // loads the textures; one line on stderr for each left empty

// The whole program: the question, the start-up and the loop.
int Run();

}  // namespace umbrafield
