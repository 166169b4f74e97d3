// The shadow lab started headless once per test program, with its status
// bar and its panel, and the readers its tests share.
#pragma once

#include <string>
#include <vector>

#include "demo_fixture.h"
#include "settings.h"

namespace labtest {

// The demo's fixture with the lab's window instead of the demo's: each test
// begins with the lab's settings reset, its views off, the light running,
// the view unturned and soft shadows, and must leave no GL error behind.
class LabTest : public demotest::DemoTest {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  // n passes of the lab's loop; after_views runs in the last, before its swap.
  static void Passes(int n, void (*after_views)() = nullptr);
  // Passes until no message waits, so that the next one is handled at once.
  static void DrainMessages();
};

// The drawing area's pixels as RGB, rows bottom-up: the viewport's rectangle
// of the back buffer, above the status bar's strip.
std::vector<unsigned char> ReadArea();

// The same with the pixels under the views' names (with a pixel around)
// made black, for the tests of what the views draw on the world; and that
// blacking out alone, on a picture of the drawing area.
std::vector<unsigned char> ReadAreaWithoutCaption();
void BlackOutCaption(std::vector<unsigned char>* rgb);

// A named list of GL state values, for comparing the state two ways of
// drawing leave behind.
struct GlState {
  std::vector<std::pair<std::string, double>> values;
};
GlState ReadGlState();
void ExpectSameState(const GlState& expected, const GlState& actual, const char* what);

}  // namespace labtest
