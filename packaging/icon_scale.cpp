// icon-scale: makes the application icon from a picture of the world.
//
// usage: icon-scale SOURCE.png SIZE OUT.png
// Takes the largest centred square of SOURCE, averages it down to SIZE by
// SIZE pixels and rounds the corners off with soft edges, as desktop icons
// look beside each other.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kMinSize = 16;
constexpr int kMaxSize = 1024;
// Corner radius as a share of the icon's side.
constexpr double kCornerShare = 0.16;

// How much of the pixel (x, y) of a SIZE square lies inside its rounded outline,
// from 0 to 1, sampled on a 4 by 4 grid.
double Coverage(int x, int y, int size) {
  const double r = size * kCornerShare;
  int inside = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx) {
      const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
      const double cx = std::clamp(px, r, size - r), cy = std::clamp(py, r, size - r);
      if ((px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r) ++inside;
    }
  return inside / 16.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: icon-scale SOURCE.png SIZE OUT.png\n", stderr);
    return 2;
  }
  const int size = std::atoi(argv[2]);
  if (size < kMinSize || size > kMaxSize) {
    std::fprintf(stderr, "icon-scale: size %s is not within %d..%d\n", argv[2], kMinSize, kMaxSize);
    return 2;
  }

  png_image in{};
  in.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&in, argv[1])) {
    std::fprintf(stderr, "icon-scale: cannot read %s: %s\n", argv[1], in.message);
    return 1;
  }
  in.format = PNG_FORMAT_RGB;
  std::vector<png_byte> src(PNG_IMAGE_SIZE(in));
  if (!png_image_finish_read(&in, nullptr, src.data(), 0, nullptr)) {
    std::fprintf(stderr, "icon-scale: cannot read %s: %s\n", argv[1], in.message);
    return 1;
  }

  const int w = int(in.width), h = int(in.height), side = std::min(w, h);
  if (side < size) {
    std::fprintf(stderr, "icon-scale: %s is smaller than %d by %d\n", argv[1], size, size);
    return 1;
  }
  const int x0 = (w - side) / 2, y0 = (h - side) / 2;
  std::vector<png_byte> out(size_t(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    const int sy0 = y0 + y * side / size, sy1 = y0 + (y + 1) * side / size;
    for (int x = 0; x < size; ++x) {
      const int sx0 = x0 + x * side / size, sx1 = x0 + (x + 1) * side / size;
      double sum[3] = {0, 0, 0};
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx)
          for (int c = 0; c < 3; ++c) sum[c] += src[(size_t(sy) * w + sx) * 3 + c];
      const double n = double(sy1 - sy0) * (sx1 - sx0);
      png_byte* p = &out[(size_t(y) * size + x) * 4];
      for (int c = 0; c < 3; ++c) p[c] = png_byte(std::lround(sum[c] / n));
      p[3] = png_byte(std::lround(255 * Coverage(x, y, size)));
    }
  }

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(size);
  image.height = png_uint_32(size);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, argv[3], 0, out.data(), 0, nullptr)) {
    std::fprintf(stderr, "icon-scale: cannot write %s: %s\n", argv[3], image.message);
    return 1;
  }
  return 0;
}
