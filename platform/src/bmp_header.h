// The one reader of BMP headers, and the layout rules of device-independent
// bitmaps (row stride, valid depths, channel masks) that the loader and the
// blitter share. Pure functions over bytes already in memory: no file access
// here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr size_t kBmpFileHeaderBytes = 14;  // BITMAPFILEHEADER
constexpr uint32_t kBmpCoreInfoBytes = 12;  // BITMAPCOREHEADER (OS/2), which the depth probe refuses
constexpr uint32_t kBmpInfoBytes = 40;      // BITMAPINFOHEADER, the smallest Windows header
// Both headers of the smallest Windows file, all that the depth probe reads.
constexpr size_t kBmpHeadersBytes = kBmpFileHeaderBytes + kBmpInfoBytes;

// A run-length file, or one cut short, may describe a bitmap larger than
// itself, up to this many bytes (an 8192 by 8192 image of 8 bits); a larger
// one is refused rather than allocated from a few bytes of file.
constexpr uint64_t kBmpMaxBeyondFileBytes = uint64_t(64) << 20;

// Little-endian fields; `p` must have 2 or 4 readable bytes.
uint16_t Read16(const uint8_t* p);
uint32_t Read32(const uint8_t* p);

// True for the depths a DIB may have: 1, 4, 8, 16, 24 and 32 bits a pixel.
bool DibDepthValid(int bits);

// Bytes per row of a DIB of `width` pixels at `bits` a pixel: rows are
// padded to a multiple of 4 bytes.
int64_t DibStride(int64_t width, int bits);

// The channel that a contiguous `mask` selects in `pixel`, scaled to 0..255:
// value * 255 / largest value, rounded to the nearest; 0 for an empty mask.
uint32_t ChannelToByte(uint32_t pixel, uint32_t mask);

// True when each of the four masks is 0 or one whole byte of a 32-bit pixel.
bool MasksOnWholeBytes(const uint32_t masks[4]);

// The depth field (biBitCount) as the texture depth probe reads it from the
// first `size` bytes of a file, unchecked otherwise: 0 when they are fewer
// than both headers, do not start with "BM", or hold the core header.
int BmpDepthField(const uint8_t* data, size_t size);

// What a loader needs from a BMP file whose header has been checked against
// the file. Offsets are from the start of the file.
struct BmpHeader {
  int width = 0;
  int rows = 0;  // always positive
  int bits = 0;
  bool top_down = false;  // the file holds the image's top row first
  // BI_RGB, BI_RLE8 (8 bits), BI_RLE4 (4 bits), BI_BITFIELDS or
  // BI_ALPHABITFIELDS (16 and 32 bits); the core header's files are BI_RGB.
  uint32_t compression = 0;
  // Channel masks (red, green, blue, alpha) of the two mask compressions,
  // each a contiguous run of bits, no two sharing one; all 0 otherwise.
  uint32_t masks[4] = {0, 0, 0, 0};
  size_t colors_at = 0;     // the colour table of images of 8 bits or fewer
  int colors = 0;           // its entries, as the header states them
  int colors_in_file = 0;   // those of them that lie before the pixels
  size_t color_bytes = 4;   // an entry: RGBQUAD, or RGBTRIPLE in a core file
  size_t pixels_at = 0;     // the first row as the file stores it, or the run-length stream
  size_t stride = 0;        // bytes per row, stored and in the bitmap
};

// Parses the whole file held in `data` (`size` bytes) and checks that every
// part the header describes lies inside it: false for anything the loader
// does not take (see the definition for the rules), and `out` is then
// unspecified. Nothing is allocated.
bool ParseBmpHeader(const uint8_t* data, size_t size, BmpHeader& out);

}  // namespace platform
