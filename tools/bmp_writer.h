// The build's generators write their images as 24-bit BMP files: a 54-byte
// header, then the rows bottom-up, each pixel blue, green, red, each row
// padded to four bytes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tools {

// A colour channel from 0 to 1 as a byte, rounded.
inline uint32_t ChannelByte(double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// Writes a width by height image whose pixel(x, y) is 0xRRGGBB, y = 0 the
// top row. False when the file cannot be written.
inline bool WriteBmp24(const std::string& path, int width, int height,
                       const std::function<uint32_t(int x, int y)>& pixel) {
  const uint32_t stride = (uint32_t(width) * 3 + 3) / 4 * 4;
  const uint32_t image = stride * uint32_t(height);
  std::vector<uint8_t> out = {'B', 'M'};
  // Little-endian, lowest byte first: a colour comes out blue, green, red.
  auto put = [&out](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
  };
  for (uint32_t v : {54 + image, 0u, 54u, 40u, uint32_t(width), uint32_t(height)}) put(v, 4);
  put(1, 2);
  put(24, 2);
  for (uint32_t v : {0u, image, 2835u, 2835u, 0u, 0u}) put(v, 4);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) put(pixel(x, y), 3);
    out.resize(out.size() + (stride - uint32_t(width) * 3), 0);
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && ok;
}

}  // namespace tools
