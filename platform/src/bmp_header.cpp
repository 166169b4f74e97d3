// The one reader of BMP headers: the fields, the colour masks, the colour
// table and the rows, each checked against the bytes the file really has.
#include "bmp_header.h"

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
// Headers of this size and more hold the red, green and blue masks
// themselves; from kInfoWithAlphaMask on the alpha mask too. A plain
// 40-byte header is followed by three masks instead.
constexpr uint32_t kInfoWithMasks = 52;
constexpr uint32_t kInfoWithAlphaMask = 56;
constexpr size_t kMaskBytes = 4;
constexpr size_t kColorBytes = 4;  // an RGBQUAD of the colour table

bool Contiguous(uint32_t mask) {
  if (!mask) return false;
  while (!(mask & 1)) mask >>= 1;
  return (mask & (mask + 1)) == 0;
}

// Red, green and blue present, no two masks sharing a bit, alpha optional.
// A 32-bit pixel is four bytes, one a channel, in any order; a 16-bit one
// has runs of bits inside its 16.
bool MasksValid(const uint32_t masks[4], int bits) {
  uint32_t seen = 0;
  for (int i = 0; i < 4; ++i) {
    const uint32_t mask = masks[i];
    if (!mask) {
      if (i < 3) return false;
      continue;
    }
    if (seen & mask) return false;
    seen |= mask;
    if (bits == 32) {
      if (mask != 0xFFu && mask != 0xFF00u && mask != 0xFF0000u && mask != 0xFF000000u) return false;
    } else if (mask > 0xFFFFu || !Contiguous(mask)) {
      return false;
    }
  }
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

int BmpDepthField(const uint8_t* data, size_t size) {
  if (!data || size < kBmpHeadersBytes || data[0] != 'B' || data[1] != 'M') return 0;
  const uint8_t* info = data + kBmpFileHeaderBytes;
  // The core header keeps its depth elsewhere.
  if (Read32(info) == kBmpCoreInfoBytes) return 0;
  return Read16(info + kInfoBitCount);
}

// Taken: information headers of 40 bytes or more (BITMAPINFOHEADER, V4, V5);
// 1, 4, 8, 16, 24 and 32 bits a pixel, uncompressed (BI_RGB); 16 and 32 bits
// with channel masks (BI_BITFIELDS); rows stored either way; sides from 1 to
// 65536. The colour table, the masks and every row must lie inside the file
// and the pixels after the table. The file's own size field is not trusted.
bool ParseBmpHeader(const uint8_t* data, size_t size, BmpHeader& out) {
  if (!data || size < kBmpHeadersBytes || data[0] != 'B' || data[1] != 'M') return false;
  const uint8_t* info = data + kBmpFileHeaderBytes;
  const uint64_t info_size = Read32(info);
  if (info_size < kBmpInfoBytes || kBmpFileHeaderBytes + info_size > size) return false;
  const int64_t width = int32_t(Read32(info + kInfoWidth));
  const int64_t height = int32_t(Read32(info + kInfoHeight));
  const int bits = Read16(info + kInfoBitCount);
  const uint32_t compression = Read32(info + kInfoCompression);
  const uint64_t colors_used = Read32(info + kInfoColorsUsed);
  if (!DibDepthValid(bits)) return false;
  const int64_t rows = height < 0 ? -height : height;
  if (width <= 0 || width > kMaxSide || rows == 0 || rows > kMaxSide) return false;

  uint64_t after_header = kBmpFileHeaderBytes + info_size;
  uint32_t masks[4] = {0, 0, 0, 0};
  if (compression == BI_BITFIELDS) {
    if (bits != 16 && bits != 32) return false;
    if (info_size >= kInfoWithMasks) {
      for (int i = 0; i < 3; ++i) masks[i] = Read32(info + kInfoMasks + kMaskBytes * i);
      if (info_size >= kInfoWithAlphaMask) masks[3] = Read32(info + kInfoMasks + kMaskBytes * 3);
    } else {
      if (after_header + 3 * kMaskBytes > size) return false;
      for (int i = 0; i < 3; ++i) masks[i] = Read32(data + after_header + kMaskBytes * i);
      after_header += 3 * kMaskBytes;
    }
    if (!MasksValid(masks, bits)) return false;
  } else if (compression != BI_RGB) {
    return false;  // run-length, JPEG, PNG and the like
  }

  uint64_t colors = 0;
  if (bits <= 8) {
    const uint64_t full = uint64_t(1) << bits;
    if (colors_used > full) return false;
    colors = colors_used ? colors_used : full;
  }
  const uint64_t offset = Read32(data + 10);
  if (offset < after_header + kColorBytes * colors) return false;
  const int64_t stride = DibStride(width, bits);
  if (offset + uint64_t(stride) * uint64_t(rows) > size) return false;

  out.width = int(width);
  out.rows = int(rows);
  out.bits = bits;
  out.top_down = height < 0;
  out.compression = compression;
  for (int i = 0; i < 4; ++i) out.masks[i] = masks[i];
  out.colors_at = size_t(after_header);
  out.colors = int(colors);
  out.pixels_at = size_t(offset);
  out.stride = size_t(stride);
  return true;
}

}  // namespace platform
