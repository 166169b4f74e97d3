// buttongen OUTDIR: draws the lab panel's button images, three 24-bit BMP
// files a control (normal, hover, pressed), from the lab's control table:
// each button's face in its colour with its key's letter, cut to its shape
// by magenta, the colour the image buttons leave out.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "cli.h"
#include "controls.h"

namespace {

constexpr int kSide = 30;
constexpr int kLabelPixels = 16;
constexpr double kCorner = 7;  // the rounded corners' radius
constexpr uint32_t kMagenta = 0xFF00FF;

struct Rgb {
  double r, g, b;  // 0 to 1
};

Rgb FromHex(uint32_t c) { return {((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0}; }
Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
double Luma(const Rgb& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

enum class State { kNormal, kHover, kPressed };

// How far inside the shape a pixel centre lies, in pixels (negative:
// outside). Views are round; the rest are squares with rounded corners.
double Inside(lab::Group group, double x, double y) {
  const double c = kSide / 2.0;
  if (group == lab::Group::kViews) return c - std::hypot(x - c, y - c);
  const double half = c - kCorner;
  const double dx = std::max(0.0, std::fabs(x - c) - half), dy = std::max(0.0, std::fabs(y - c) - half);
  if (dx > 0 && dy > 0) return kCorner - std::hypot(dx, dy);
  return kCorner - std::max(dx, dy);
}

struct Image {
  std::vector<Rgb> px = std::vector<Rgb>(kSide * kSide);
  std::vector<bool> in = std::vector<bool>(kSide * kSide);
};

// The face: lit from the upper left, its rim raised (pressed: sunken).
Image Face(const lab::ControlInfo& c, State state) {
  Rgb face = FromHex(c.face);
  if (state == State::kHover) face = Mix(face, {1, 1, 1}, 0.35);
  if (state == State::kPressed) face = Mix(face, {0, 0, 0}, 0.3);
  Image image;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double depth = Inside(c.group, px, py);
      const size_t i = size_t(y) * kSide + x;
      image.in[i] = depth > 0;
      if (!image.in[i]) continue;
      // Above the diagonal the rim catches the light, below it the shade.
      const bool upper_left = px + py < kSide;
      const bool raised = state != State::kPressed;
      Rgb p = face;
      if (depth < 2) p = Mix(face, upper_left == raised ? Rgb{1, 1, 1} : Rgb{0, 0, 0}, 0.45);
      image.px[i] = Mix(p, {1, 1, 1}, 0.12 * (1 - py / kSide));
    }
  return image;
}

// The key's letter in the middle, white on dark faces and black on light ones.
bool Label(Image& image, const lab::ControlInfo& c, TTF_Font* font, State state) {
  const Rgb face = FromHex(c.face);
  const Rgb ink = Luma(face) > 0.55 ? Rgb{0.08, 0.08, 0.08} : Rgb{1, 1, 1};
  const char text[2] = {c.key, 0};
  SDL_Surface* rendered = TTF_RenderText_Blended(font, text, SDL_Color{255, 255, 255, 255});
  SDL_Surface* argb = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  SDL_FreeSurface(rendered);
  if (!argb) return false;
  const int shift = state == State::kPressed ? 1 : 0;
  const int left = (kSide - argb->w) / 2 + shift, top = (kSide - argb->h) / 2 + shift;
  for (int y = 0; y < argb->h; ++y)
    for (int x = 0; x < argb->w; ++x) {
      const int ix = left + x, iy = top + y;
      if (ix < 0 || iy < 0 || ix >= kSide || iy >= kSide || !image.in[size_t(iy) * kSide + ix]) continue;
      const uint32_t p = static_cast<const uint32_t*>(argb->pixels)[size_t(y) * (argb->pitch / 4) + x];
      Rgb& out = image.px[size_t(iy) * kSide + ix];
      out = Mix(out, ink, (p >> 24) / 255.0);
    }
  SDL_FreeSurface(argb);
  return true;
}

// Magenta outside the shape; never magenta inside, where the shape would lose
// the pixel (the buttons leave out red 255, green 0 or 1, blue 255).
bool WriteImage(const std::string& path, const Image& image) {
  return tools::WriteBmp24(path, kSide, kSide, [&](int x, int y) {
    const size_t i = size_t(y) * kSide + x;
    if (!image.in[i]) return kMagenta;
    const Rgb& p = image.px[i];
    const uint32_t r = tools::ChannelByte(p.r), g = tools::ChannelByte(p.g), b = tools::ChannelByte(p.b);
    return r << 16 | (r == 255 && b == 255 ? std::max(g, 2u) : g) << 8 | b;
  });
}

const char kUsage[] =
    "usage: buttongen OUTDIR\n"
    "Draws the shadow lab's panel buttons, lab-NAMEN.BMP (normal), lab-NAMEH.BMP\n"
    "(hover) and lab-NAMEP.BMP (pressed) for each control, as 24-bit BMP files\n"
    "cut to their shapes by magenta, into OUTDIR, making the folder where it\n"
    "does not exist.\n"
    "  --help, --version\n";

}  // namespace

int main(int argc, char** argv) {
  std::string out_dir;
  if (auto status = umbrafield::cli::Options("buttongen", kUsage)
                        .Operand("OUTDIR", "the folder to write the button images in", &out_dir)
                        .Parse(argc, argv))
    return *status;
  std::error_code error;
  std::filesystem::create_directories(out_dir, error);
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "buttongen: no font library: %s\n", TTF_GetError());
    return 1;
  }
  TTF_Font* font = TTF_OpenFont(LABEL_FONT, kLabelPixels);
  if (!font) {
    std::fprintf(stderr, "buttongen: cannot open the font %s: %s\n", LABEL_FONT, TTF_GetError());
    TTF_Quit();
    return 1;
  }
  int status = 0;
  const struct {
    State state;
    char suffix;
  } states[] = {{State::kNormal, 'N'}, {State::kHover, 'H'}, {State::kPressed, 'P'}};
  for (const lab::ControlInfo& c : lab::kControls) {
    for (const auto& s : states) {
      Image image = Face(c, s.state);
      const std::string path = out_dir + "/" + lab::kImagePrefix + c.name + s.suffix + ".BMP";
      if (!Label(image, c, font, s.state) || !WriteImage(path, image)) {
        std::fprintf(stderr, "buttongen: cannot write %s\n", path.c_str());
        status = 1;
      }
    }
  }
  TTF_CloseFont(font);
  TTF_Quit();
  return status;
}
