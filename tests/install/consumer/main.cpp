// A program of the installed Lumicore: it opens the library's window on
// SDL's offscreen driver, loads a texture it writes itself, draws one
// textured box in front of the view and reads back the pixel at its centre.
// It prints "lumicore VERSION pixel R G B" and exits 0 only when that pixel
// has the texture's colour, not the clear colour.
#include <lumicore/lumicore.h>
#include <lumicore/version.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 64;
constexpr int kTexels = 8;
constexpr uint8_t kRed = 210, kGreen = 60, kBlue = 30;  // the texture's one colour
constexpr double kClearBlue = 1.0;                      // the clear colour is pure blue
constexpr int kTolerance = 8;

void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// An 8 by 8, 24-bit BMP of one colour (rows need no padding at this width).
bool WriteTexture(const std::string& path) {
  const uint32_t pixels = kTexels * kTexels * 3;
  std::vector<uint8_t> bmp = {'B', 'M'};
  Put(bmp, 14 + 40 + pixels, 4);
  Put(bmp, 0, 4);
  Put(bmp, 14 + 40, 4);
  Put(bmp, 40, 4);
  Put(bmp, kTexels, 4);
  Put(bmp, kTexels, 4);
  Put(bmp, 1, 2);
  Put(bmp, 24, 2);
  Put(bmp, 0, 4);
  Put(bmp, pixels, 4);
  for (int i = 0; i < 4; ++i) Put(bmp, 0, 4);
  for (int i = 0; i < kTexels * kTexels; ++i) bmp.insert(bmp.end(), {kBlue, kGreen, kRed});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bmp.data(), 1, bmp.size(), f) == bmp.size();
  return std::fclose(f) == 0 && written;
}

bool Near(int a, int b) { return std::abs(a - b) <= kTolerance; }

}  // namespace

int main() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string texture = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumicore-consumer-" +
                              std::to_string(long(getpid())) + ".bmp";
  if (!WriteTexture(texture)) {
    std::fprintf(stderr, "consumer: cannot write %s\n", texture.c_str());
    return 1;
  }

  lumicore::OGLWindowSetting(lumicore::Arrow, nullptr, lumicore::Generic, nullptr);
  lumicore::CreateOGLWindow("Lumicore consumer", kSize, kSize, 32, false);
  lumicore::OpenGL_Init(100.0, 1.0, 0.0, 0.0, kClearBlue);
  lumicore::TextureLoadID(texture.c_str(), 1);
  std::remove(texture.c_str());

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -4.0f);
  lumicore::TextureSelectID(1);
  lumicore::Cubo2(0, 0, 0, -1, -1, -1, 1, 1, 1, 1);
  uint8_t rgb[3] = {0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  SwapBuffers(lumicore::DCWindow);
  lumicore::DeleteOGLWindow();

  std::printf("lumicore %s pixel %d %d %d\n", LUMICORE_VERSION, rgb[0], rgb[1], rgb[2]);
  if (!Near(rgb[0], kRed) || !Near(rgb[1], kGreen) || !Near(rgb[2], kBlue)) {
    std::fprintf(stderr, "consumer: the box's centre is %d %d %d, not the texture's %d %d %d\n", rgb[0],
                 rgb[1], rgb[2], kRed, kGreen, kBlue);
    return 1;
  }
  return 0;
}
