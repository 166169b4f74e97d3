// Small BMP files built in memory by the tests and fuzz seeds, so no binary
// fixture is ever committed.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace bmpfix {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;
constexpr uint32_t kCoreInfoSize = 12;       // the OS/2 core header
constexpr uint32_t kSrgbSpace = 0x73524742;  // "sRGB", the colour space of V4 and V5 headers

struct Header {
  int32_t width = 1;
  int32_t height = 1;  // negative: rows stored top row first
  uint16_t bits = 24;
  // kCoreInfoSize writes the core header: 16-bit width and height, no
  // compression or colour count, and a colour table of 3-byte entries.
  uint32_t info_size = 40;
  uint32_t compression = kBiRgb;
  uint32_t colors_used = 0;
  // Red, green, blue and alpha masks. Headers of 52 bytes and more hold the
  // first three, of 56 and more all four; the masks that BI_BITFIELDS (three)
  // or BI_ALPHABITFIELDS (four) need beyond those follow the header.
  std::array<uint32_t, 4> masks = {0, 0, 0, 0};
  uint32_t color_space = 0;  // written in headers of 60 bytes and more
};

// A 16-bit 5-6-5 image: BI_BITFIELDS, its masks after a 40-byte header.
inline Header Rgb565(int32_t width, int32_t height) {
  Header h;
  h.width = width;
  h.height = height;
  h.bits = 16;
  h.compression = kBiBitfields;
  h.masks = {0xF800, 0x07E0, 0x001F, 0};
  return h;
}

inline void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  if (out.size() < at + 2) out.resize(at + 2);
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}

inline void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  Put16(out, at, uint16_t(v));
  Put16(out, at + 2, uint16_t(v >> 16));
}

inline size_t Stride(int32_t width, int bits) { return ((size_t(width) * size_t(bits) + 31) / 32) * 4; }

// A whole file: headers, colour table (colours as 0x00RRGGBB) and the pixel
// bytes as given.
inline std::vector<uint8_t> BuildRaw(const Header& h, const std::vector<uint32_t>& colors,
                                     const std::vector<uint8_t>& pixels) {
  const bool core = h.info_size == kCoreInfoSize;
  const size_t in_header = h.info_size >= 56 ? 4 : h.info_size >= 52 ? 3 : 0;
  const size_t wanted = h.compression == kBiAlphaBitfields ? 4 : h.compression == kBiBitfields ? 3 : 0;
  const size_t masks_after = wanted > in_header ? wanted - in_header : 0;
  const size_t table = 14 + h.info_size + 4 * masks_after;
  const size_t entry = core ? 3 : 4;
  const size_t offset = table + entry * colors.size();
  std::vector<uint8_t> out(offset, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 10, uint32_t(offset));
  Put32(out, 14, h.info_size);
  if (core) {
    Put16(out, 18, uint16_t(h.width));
    Put16(out, 20, uint16_t(h.height));
    Put16(out, 22, 1);
    Put16(out, 24, h.bits);
  } else {
    Put32(out, 18, uint32_t(h.width));
    Put32(out, 22, uint32_t(h.height));
    Put16(out, 26, 1);
    Put16(out, 28, h.bits);
    Put32(out, 30, h.compression);
    Put32(out, 46, h.colors_used);
    for (size_t i = 0; i < in_header; ++i) Put32(out, 54 + 4 * i, h.masks[i]);
    if (h.info_size >= 60) Put32(out, 70, h.color_space);
  }
  for (size_t i = 0; i < masks_after; ++i) Put32(out, 14 + h.info_size + 4 * i, h.masks[in_header + i]);
  for (size_t i = 0; i < colors.size(); ++i) {
    if (!core) Put32(out, table + entry * i, colors[i]);
    else
      for (size_t b = 0; b < entry; ++b) out[table + entry * i + b] = uint8_t(colors[i] >> (8 * b));
  }
  out.insert(out.end(), pixels.begin(), pixels.end());
  Put32(out, 2, uint32_t(out.size()));
  return out;
}

// A whole file whose rows are given in file order, each padded with zeros
// to a multiple of 4 bytes.
inline std::vector<uint8_t> Build(const Header& h, const std::vector<uint32_t>& colors,
                                  const std::vector<std::vector<uint8_t>>& rows) {
  const size_t stride = h.width > 0 ? Stride(h.width, h.bits) : 0;
  std::vector<uint8_t> pixels;
  for (const auto& row : rows) {
    std::vector<uint8_t> padded(row);
    if (padded.size() < stride) padded.resize(stride, 0);
    pixels.insert(pixels.end(), padded.begin(), padded.end());
  }
  return BuildRaw(h, colors, pixels);
}

// A run-length stream, RLE8 or (with `four`) RLE4, written step by step.
struct RleStream {
  explicit RleStream(bool rle4 = false) : four(rle4) {}

  bool four;
  std::vector<uint8_t> bytes;

  // `count` pixels of index `value`; in RLE4, `value` holds two indices
  // that alternate, the high half first.
  RleStream& Run(uint8_t count, uint8_t value) { return Add({count, value}); }
  // 3 to 255 indices stored as they are, padded to a 16-bit boundary.
  RleStream& Absolute(const std::vector<uint8_t>& indices) {
    Add({0, uint8_t(indices.size())});
    std::vector<uint8_t> data;
    for (size_t i = 0; i < indices.size(); ++i) {
      if (!four) data.push_back(indices[i]);
      else if (i % 2 == 0) data.push_back(uint8_t(indices[i] << 4));
      else data.back() = uint8_t(data.back() | (indices[i] & 0x0F));
    }
    if (data.size() % 2) data.push_back(0);
    return Add(data);
  }
  RleStream& EndOfLine() { return Add({0, 0}); }
  RleStream& EndOfBitmap() { return Add({0, 1}); }
  // Moves `right` pixels along and `up` rows up the image.
  RleStream& Delta(uint8_t right, uint8_t up) { return Add({0, 2, right, up}); }
  RleStream& Add(const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
};

// A run-length file of width x height (bottom row first, as such files
// always are) with its colour table, 8 bits (RLE8) or 4 (RLE4).
inline std::vector<uint8_t> BuildRle(int32_t width, int32_t height, const std::vector<uint32_t>& colors,
                                     const RleStream& stream) {
  Header h;
  h.width = width;
  h.height = height;
  h.bits = stream.four ? 4 : 8;
  h.compression = stream.four ? kBiRle4 : kBiRle8;
  h.colors_used = uint32_t(colors.size());
  return BuildRaw(h, colors, stream.bytes);
}

// A pixel of red, green, blue and alpha, each placed under its contiguous
// mask (a channel whose mask is 0 is left out).
inline uint32_t Pack(const std::array<uint32_t, 4>& channels, const std::array<uint32_t, 4>& masks) {
  uint32_t pixel = 0;
  for (size_t i = 0; i < 4; ++i) {
    int shift = 0;
    while (shift < 31 && !(masks[i] & (1u << shift))) ++shift;
    pixel |= (channels[i] << shift) & masks[i];
  }
  return pixel;
}

// A 32-bit pixel appended to a row, little-endian.
inline void Append32(std::vector<uint8_t>& row, uint32_t v) {
  for (int i = 0; i < 4; ++i) row.push_back(uint8_t(v >> (8 * i)));
}

// An image as RGBA bytes, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::array<uint8_t, 4>> rgba;
  const std::array<uint8_t, 4>& At(int x, int y) const { return rgba[size_t(y) * size_t(width) + size_t(x)]; }
};

// A small image that no flip, mirror or exchange of channels maps onto
// itself: every pixel differs from every other, and its four bytes from each
// other, for the sizes the tests use (up to 5 by 3).
inline Image Pattern(int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  for (int i = 0; i < width * height; ++i)
    image.rgba.push_back(
        {uint8_t(10 + 11 * i), uint8_t(250 - 7 * i), uint8_t(130 + 29 * i), uint8_t(40 + 9 * i)});
  return image;
}

// How Encode writes an image.
struct Encoding {
  uint16_t bits = 24;  // 24 or 32
  uint32_t info_size = 40;
  uint32_t compression = kBiRgb;
  // The bytes of a pixel in the file, as letters: 24 bits are always "BGR";
  // 32 bits with BI_RGB "BGRA". With BI_BITFIELDS or BI_ALPHABITFIELDS the
  // masks name the R, G and B bytes, and the A byte too when `alpha_mask` is
  // set; the A byte holds the image's alpha in either case.
  const char* order = "BGRA";
  bool alpha_mask = false;
  bool top_down = false;
  uint32_t color_space = 0;
};

// 0 to 3 for the letters R, G, B and A.
inline size_t Channel(char letter) {
  static const char kLetters[] = "RGBA";
  return size_t(std::strchr(kLetters, letter) - kLetters);
}

// The image as a whole file in the given encoding.
inline std::vector<uint8_t> Encode(const Image& image, const Encoding& e) {
  Header h;
  h.width = image.width;
  h.height = e.top_down ? -image.height : image.height;
  h.bits = e.bits;
  h.info_size = e.info_size;
  h.compression = e.compression;
  h.color_space = e.color_space;
  const size_t bytes = e.bits / 8;
  const char* order = e.bits == 24 ? "BGR" : e.order;
  if (e.compression == kBiBitfields || e.compression == kBiAlphaBitfields) {
    for (size_t i = 0; i < bytes; ++i)
      if (order[i] != 'A' || e.alpha_mask) h.masks[Channel(order[i])] = 0xFFu << (8 * i);
  }
  std::vector<std::vector<uint8_t>> rows;
  for (int r = 0; r < image.height; ++r) {
    const int y = e.top_down ? r : image.height - 1 - r;
    std::vector<uint8_t> row;
    for (int x = 0; x < image.width; ++x)
      for (size_t i = 0; i < bytes; ++i) row.push_back(image.At(x, y)[Channel(order[i])]);
    rows.push_back(row);
  }
  return Build(h, {}, rows);
}

// Files written through Track are removed when the program ends.
class TrackedFiles {
 public:
  ~TrackedFiles() {
    for (const auto& path : paths_) std::remove(path.c_str());
  }
  const std::string& Track(const std::string& path) {
    paths_.push_back(path);
    return path;
  }

 private:
  std::vector<std::string> paths_;
};

inline std::string Track(const std::string& path) {
  static TrackedFiles files;
  return files.Track(path);
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

}  // namespace bmpfix
