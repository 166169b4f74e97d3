// The one reader of BMP headers: the fields, the colour masks, the colour
// table and the rows, each checked against the bytes the file really has.
#include "bmp_header.h"

#include <algorithm>

#include "platform/win32.h"

namespace platform {
namespace {

// The widest or tallest image accepted; keeps every size computation small.
constexpr int64_t kMaxSide = 1 << 16;

// Where the information header's fields lie, from its start.
constexpr size_t kInfoWidth = 4;
constexpr size_t kInfoHeight = 8;
constexpr size_t kInfoBitCount = 14;
constexpr size_t kInfoCompression = 16;
constexpr size_t kInfoColorsUsed = 32;
constexpr size_t kInfoMasks = 40;
// The core header's 16-bit fields: width, height (rows always bottom row
// first), planes, depth.
constexpr size_t kCoreWidth = 4;
constexpr size_t kCoreHeight = 6;
constexpr size_t kCoreBitCount = 10;
// Headers of this size and more hold the red, green and blue masks
// themselves; from kInfoWithAlphaMask on the alpha mask too. The masks a
// header does not hold follow it: three for BI_BITFIELDS, four for
// BI_ALPHABITFIELDS.
constexpr uint32_t kInfoWithMasks = 52;
constexpr uint32_t kInfoWithAlphaMask = 56;
constexpr size_t kMaskBytes = 4;
constexpr size_t kColorBytes = 4;      // an RGBQUAD of the colour table
constexpr size_t kCoreColorBytes = 3;  // an RGBTRIPLE of a core file's table

bool Contiguous(uint32_t mask) {
  if (!mask) return false;
  while (!(mask & 1)) mask >>= 1;
  return (mask & (mask + 1)) == 0;
}

// Red, green and blue present, alpha optional, each a run of bits inside
// the pixel, no two sharing a bit.
bool MasksValid(const uint32_t masks[4], int bits) {
  const uint32_t room = bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
  uint32_t seen = 0;
  for (int i = 0; i < 4; ++i) {
    const uint32_t mask = masks[i];
    if (!mask) {
      if (i < 3) return false;
      continue;
    }
    if ((seen & mask) || (mask & ~room) || !Contiguous(mask)) return false;
    seen |= mask;
  }
  return true;
}

// Reads the masks of a BI_BITFIELDS or BI_ALPHABITFIELDS file, from the
// header and after it, moving `after_header` past those after it; false
// when they run past the file.
bool ReadMasks(const uint8_t* data, size_t size, uint64_t info_size, uint32_t compression,
               uint64_t& after_header, uint32_t masks[4]) {
  const uint8_t* info = data + kBmpFileHeaderBytes;
  const int in_header = info_size >= kInfoWithAlphaMask ? 4 : info_size >= kInfoWithMasks ? 3 : 0;
  const int count = std::max(compression == BI_ALPHABITFIELDS ? 4 : 3, in_header);
  const uint64_t after = kMaskBytes * uint64_t(count - in_header);
  if (after_header + after > size) return false;
  for (int i = 0; i < count; ++i)
    masks[i] = i < in_header ? Read32(info + kInfoMasks + kMaskBytes * i)
                             : Read32(data + after_header + kMaskBytes * (i - in_header));
  after_header += after;
  return true;
}

}  // namespace

uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

uint32_t Read32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool DibDepthValid(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

int64_t DibStride(int64_t width, int bits) { return ((width * bits + 31) / 32) * 4; }

uint32_t ChannelToByte(uint32_t pixel, uint32_t mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!(mask & (1u << shift))) ++shift;
  const uint64_t top = mask >> shift;
  const uint64_t value = (pixel & mask) >> shift;
  return uint32_t((value * 255 + top / 2) / top);
}

bool MasksOnWholeBytes(const uint32_t masks[4]) {
  for (int i = 0; i < 4; ++i)
    if (masks[i] != 0 && masks[i] != 0xFFu && masks[i] != 0xFF00u && masks[i] != 0xFF0000u &&
        masks[i] != 0xFF000000u)
      return false;
  return true;
}

int BmpDepthField(const uint8_t* data, size_t size) {
  if (!data || size < kBmpHeadersBytes || data[0] != 'B' || data[1] != 'M') return 0;
  const uint8_t* info = data + kBmpFileHeaderBytes;
  // The core header keeps its depth elsewhere.
  if (Read32(info) == kBmpCoreInfoBytes) return 0;
  return Read16(info + kInfoBitCount);
}

// Taken: the 12-byte core header (1, 4, 8 and 24 bits) and information
// headers of 40 bytes or more (BITMAPINFOHEADER, V4, V5); 1, 4, 8, 16, 24
// and 32 bits a pixel uncompressed (BI_RGB); 8 and 4 bits run-length encoded
// (BI_RLE8, BI_RLE4), bottom row first only; 16 and 32 bits with contiguous
// channel masks (BI_BITFIELDS, BI_ALPHABITFIELDS); sides from 1 to 65536.
// The headers and masks must lie inside the file and the pixels after them.
// The rows may stop short, as may a run-length stream (anywhere, even where
// it starts) and a colour table (at the pixels): what is missing is black.
// A bitmap larger than the file, run-length or cut, is refused beyond
// kBmpMaxBeyondFileBytes. The file's own size field is not trusted.
bool ParseBmpHeader(const uint8_t* data, size_t size, BmpHeader& out) {
  if (!data || size < kBmpFileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M') return false;
  const uint8_t* info = data + kBmpFileHeaderBytes;
  const uint64_t info_size = Read32(info);
  const bool core = info_size == kBmpCoreInfoBytes;
  if ((!core && info_size < kBmpInfoBytes) || kBmpFileHeaderBytes + info_size > size) return false;
  int64_t width, height;
  int bits;
  uint32_t compression = BI_RGB;
  uint64_t colors_used = 0;
  if (core) {
    width = Read16(info + kCoreWidth);
    height = Read16(info + kCoreHeight);
    bits = Read16(info + kCoreBitCount);
    if (bits == 16 || bits == 32) return false;
  } else {
    width = int32_t(Read32(info + kInfoWidth));
    height = int32_t(Read32(info + kInfoHeight));
    bits = Read16(info + kInfoBitCount);
    compression = Read32(info + kInfoCompression);
    colors_used = Read32(info + kInfoColorsUsed);
  }
  if (!DibDepthValid(bits)) return false;
  const int64_t rows = height < 0 ? -height : height;
  if (width <= 0 || width > kMaxSide || rows == 0 || rows > kMaxSide) return false;

  uint64_t after_header = kBmpFileHeaderBytes + info_size;
  uint32_t masks[4] = {0, 0, 0, 0};
  const bool run_length = compression == BI_RLE8 || compression == BI_RLE4;
  if (compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) {
    if (bits != 16 && bits != 32) return false;
    if (!ReadMasks(data, size, info_size, compression, after_header, masks) || !MasksValid(masks, bits))
      return false;
  } else if (run_length) {
    // Compressed bitmaps are never stored top row first.
    if (bits != (compression == BI_RLE8 ? 8 : 4) || height < 0) return false;
  } else if (compression != BI_RGB) {
    return false;  // JPEG, PNG and the like
  }

  uint64_t colors = 0;
  if (bits <= 8) {
    const uint64_t full = uint64_t(1) << bits;
    if (colors_used > full) return false;
    colors = colors_used ? colors_used : full;
  }
  const uint64_t offset = Read32(data + 10);
  if (offset < after_header || offset > size) return false;
  const uint64_t color_bytes = core ? kCoreColorBytes : kColorBytes;
  const uint64_t colors_in_file = std::min(colors, (offset - after_header) / color_bytes);
  const int64_t stride = DibStride(width, bits);
  const uint64_t bitmap_bytes = uint64_t(stride) * uint64_t(rows);
  if (offset + bitmap_bytes > size && bitmap_bytes > std::max<uint64_t>(size, kBmpMaxBeyondFileBytes)) return false;

  out.width = int(width);
  out.rows = int(rows);
  out.bits = bits;
  out.top_down = height < 0;
  out.compression = compression;
  for (int i = 0; i < 4; ++i) out.masks[i] = masks[i];
  out.colors_at = size_t(after_header);
  out.colors = int(colors);
  out.colors_in_file = int(colors_in_file);
  out.color_bytes = size_t(color_bytes);
  out.pixels_at = size_t(offset);
  out.stride = size_t(stride);
  return true;
}

}  // namespace platform
