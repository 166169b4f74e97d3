// The pixels and colour table of the bitmap a BMP file makes, from the file's
// bytes and its checked header: rows copied as the file stores them, 32-bit
// channel masks turned into bytes, run-length streams expanded. Reads only
// what the header reader found inside the file; whatever the file does not
// give is black.
#include <algorithm>
#include <cstring>

#include "bmp_header.h"
#include "internal.h"

namespace platform {
namespace {

// The escapes that follow a zero count in a run-length stream; a larger
// value starts an absolute run of that many pixels.
constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfBitmap = 1;
constexpr uint8_t kDelta = 2;

// The byte of a 32-bit pixel that a one-byte mask selects.
int ByteOf(uint32_t mask) {
  int byte = 0;
  while (byte < 3 && !(mask & (0xFFu << (8 * byte)))) ++byte;
  return byte;
}

// One row of 32-bit pixels whose red, green and blue lie in the bytes the
// masks give: out in blue, green, red order, the fourth byte (alpha, or the
// byte no mask claims) last, as a BI_RGB file holds them.
void ReorderRow(const uint8_t* in, uint8_t* out, int width, const uint32_t masks[4]) {
  const int red = ByteOf(masks[0]), green = ByteOf(masks[1]), blue = ByteOf(masks[2]);
  // The four byte indices add up to 0 + 1 + 2 + 3.
  const int fourth = 6 - red - green - blue;
  for (int x = 0; x < width; ++x, in += 4, out += 4) {
    out[0] = in[blue];
    out[1] = in[green];
    out[2] = in[red];
    out[3] = in[fourth];
  }
}

// One row of 32-bit pixels whose masks are runs of any width: each channel
// scaled to a byte, in the same order; alpha is 0 without an alpha mask.
void ScaleRow(const uint8_t* in, uint8_t* out, int width, const uint32_t masks[4]) {
  for (int x = 0; x < width; ++x, in += 4, out += 4) {
    const uint32_t pixel = Read32(in);
    out[0] = uint8_t(ChannelToByte(pixel, masks[2]));
    out[1] = uint8_t(ChannelToByte(pixel, masks[1]));
    out[2] = uint8_t(ChannelToByte(pixel, masks[0]));
    out[3] = uint8_t(ChannelToByte(pixel, masks[3]));
  }
}

// The index that paints black: the table's first black entry, else a black
// entry added to a table that has room for it, else the darkest entry.
uint8_t BlackIndex(std::vector<RGBQUAD>& colors, int bits) {
  size_t darkest = 0;
  long darkest_distance = -1;
  for (size_t i = 0; i < colors.size(); ++i) {
    const RGBQUAD& q = colors[i];
    const long distance = long(q.rgbRed) * q.rgbRed + long(q.rgbGreen) * q.rgbGreen + long(q.rgbBlue) * q.rgbBlue;
    if (distance == 0) return uint8_t(i);
    if (darkest_distance < 0 || distance < darkest_distance) {
      darkest = i;
      darkest_distance = distance;
    }
  }
  if (colors.size() < (size_t(1) << bits)) {
    colors.push_back(RGBQUAD{0, 0, 0, 0});
    return uint8_t(colors.size() - 1);
  }
  return uint8_t(darkest);
}

// A byte of pixels of `bits` each, all of colour index `index`.
uint8_t Repeated(uint8_t index, int bits) {
  uint8_t byte = 0;
  for (int at = 0; at < 8; at += bits) byte = uint8_t((byte << bits) | (index & ((1 << bits) - 1)));
  return byte;
}

// Sets pixel x of a row of 8 or 4-bit indices; 4-bit pixels take the high
// half of their byte first.
void PutIndex(uint8_t* row, int64_t x, uint8_t index, bool four) {
  if (!four) {
    row[x] = index;
    return;
  }
  uint8_t& byte = row[x / 2];
  byte = (x & 1) ? uint8_t((byte & 0xF0) | index) : uint8_t((byte & 0x0F) | (index << 4));
}

// Index k of a run: RLE4 runs alternate the two halves of their byte,
// high half first.
uint8_t RunIndex(uint8_t value, int k, bool four) {
  if (!four) return value;
  return (k & 1) ? uint8_t(value & 0x0F) : uint8_t(value >> 4);
}

// Expands an RLE8 or RLE4 stream of `n` bytes into the bitmap, whose rows
// it fills from the bottom one up. Pixels that run past the end of their
// row are dropped; the stream ends at its end-of-bitmap, at its last byte,
// or when it moves past the top row. Pixels it never sets are black.
void ExpandRunLength(const uint8_t* s, size_t n, bool four, GdiBitmap& b) {
  const uint8_t black = BlackIndex(b.colors, b.bits);
  std::memset(b.pixels.data(), four ? black * 0x11 : black, b.pixels.size());
  int64_t x = 0;
  int64_t y = 0;
  size_t i = 0;
  auto row = [&b](int64_t y) { return b.pixels.data() + size_t(y) * size_t(b.stride); };
  while (y < b.height && i + 2 <= n) {
    const uint8_t count = s[i], value = s[i + 1];
    i += 2;
    if (count > 0) {
      for (int k = 0; k < count && x < b.width; ++k, ++x) PutIndex(row(y), x, RunIndex(value, k, four), four);
      continue;
    }
    if (value == kEndOfLine) {
      x = 0;
      ++y;
    } else if (value == kEndOfBitmap) {
      return;
    } else if (value == kDelta) {
      if (i + 2 > n) return;
      x = std::min<int64_t>(x + s[i], b.width);
      y += s[i + 1];
      i += 2;
    } else {
      // An absolute run: `value` indices, stored as they are, padded to a
      // whole number of 16-bit words.
      const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
      for (int k = 0; k < value; ++k) {
        const size_t at = i + (four ? size_t(k) / 2 : size_t(k));
        if (at >= n) return;
        if (x < b.width) PutIndex(row(y), x++, RunIndex(s[at], k, four), four);
      }
      i += bytes + (bytes & 1);
    }
  }
}

}  // namespace

void DecodeBmp(const uint8_t* data, size_t size, const BmpHeader& header, GdiBitmap& b) {
  b.width = header.width;
  b.height = header.rows;
  b.bits = header.bits;
  b.stride = int(header.stride);
  b.top_down = false;
  const bool masked = header.compression == BI_BITFIELDS || header.compression == BI_ALPHABITFIELDS;
  if (masked && header.bits == 16)
    for (int i = 0; i < 3; ++i) b.masks[i] = header.masks[i];
  // No larger than the file, or than the limit the header reader sets on
  // run-length images.
  b.pixels.assign(header.stride * size_t(header.rows), 0);
  b.colors.assign(size_t(header.colors), RGBQUAD{0, 0, 0, 0});
  for (int i = 0; i < header.colors_in_file; ++i) {
    const uint8_t* q = data + header.colors_at + header.color_bytes * size_t(i);
    b.colors[size_t(i)] = RGBQUAD{q[0], q[1], q[2], 0};
  }

  if (header.compression == BI_RLE8 || header.compression == BI_RLE4) {
    ExpandRunLength(data + header.pixels_at, size - header.pixels_at, header.compression == BI_RLE4, b);
    return;
  }
  const bool wide = masked && header.bits == 32;
  const bool scale = wide && !MasksOnWholeBytes(header.masks);
  const size_t row_bytes = (size_t(header.width) * size_t(header.bits) + 7) / 8;
  // A file cut short: the pixels it lacks are black, which in a colour
  // table's image is the index that paints black.
  const size_t there = size - header.pixels_at;
  if (there < header.stride * size_t(header.rows) && header.bits <= 8)
    std::fill(b.pixels.begin(), b.pixels.end(), Repeated(BlackIndex(b.colors, header.bits), header.bits));
  for (int row = 0; row < header.rows; ++row) {
    // Row 0 of the bitmap is the image's bottom row.
    const int stored = header.top_down ? header.rows - 1 - row : row;
    const size_t at = size_t(stored) * header.stride;
    if (at >= there) continue;
    const uint8_t* in = data + header.pixels_at + at;
    uint8_t* out = b.pixels.data() + size_t(row) * header.stride;
    // Of a row cut short, its whole pixels.
    size_t bytes = std::min(row_bytes, there - at);
    if (header.bits >= 8) bytes -= bytes % size_t(header.bits / 8);
    if (scale)
      ScaleRow(in, out, int(bytes / 4), header.masks);
    else if (wide)
      ReorderRow(in, out, int(bytes / 4), header.masks);
    else
      std::memcpy(out, in, bytes);
  }
}

}  // namespace platform
