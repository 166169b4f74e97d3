// The demo started headless once per test program, for the tests of its frame
// and of the library's shadow passes over its world, and the small readers
// those tests share.
#pragma once

#include <gtest/gtest.h>

#include <array>

#include "umbrafield.h"

namespace demotest {

struct Rgb {
  double r, g, b;
  double Sum() const { return r + g + b; }
};

// One pixel of the back buffer, each channel 0 to 1.
Rgb PixelAt(int x, int y);

// Where a world point lands in the window (x, y in pixels, and the depth),
// under the matrices and the viewport GL holds now.
std::array<double, 3> WindowPoint(const double (&world)[3]);

void ExpectMatrixNear(const GLfloat* a, const GLfloat* b, float tolerance, const char* what);

// The demo's window, textures and shadow texture, made once by the headless
// start; each test begins with the view unturned, soft shadows and the
// shadow texture bound, and must leave no GL error behind for the next.
class DemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;
  // The demo's light as it is at the start of frame n (1 = the first).
  static void RewindTo(int n);
};

}  // namespace demotest
