// BitBlt with SRCCOPY: pixels copied between memory DCs, or onto a child
// window, converted between any two of the pixel formats (1, 4, 8, 16, 24
// and 32 bits, colour tables and channel masks).
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <unordered_map>

#include "bmp_header.h"
#include "internal.h"

namespace platform {
namespace {

// A bitmap whose fields describe its own pixel buffer; anything else is not
// touched.
bool Consistent(const GdiBitmap& b) {
  // A bitmap is used only if its fields fit its buffer. Each row's bits must fit in the stride,
  // and every row must lie inside `pixels`. For example, width 10 at 24 bits needs 30 bytes, so
  // the stride must be at least 30. The 64-bit products keep large fields from overflowing.
  if (b.width <= 0 || b.height <= 0 || b.stride <= 0 || !DibDepthValid(b.bits)) return false;
  if (int64_t(b.width) * b.bits > int64_t(b.stride) * 8) return false;
  return int64_t(b.stride) * b.height <= int64_t(b.pixels.size());
}

// `y` counts from the image's top. For a bottom-up bitmap of height 4, y 0 is stored row 3.
const uint8_t* RowOf(const GdiBitmap& b, int y) {
  int row = b.top_down ? y : b.height - 1 - y;
  return b.pixels.data() + size_t(row) * size_t(b.stride);
}

uint8_t* RowOf(GdiBitmap& b, int y) {
  return const_cast<uint8_t*>(RowOf(static_cast<const GdiBitmap&>(b), y));
}

// Masks stored in the bitmap win. Without them, 16-bit pixels are 5-5-5 and 32-bit pixels are
// 8-8-8.
void DefaultMasks(const GdiBitmap& b, uint32_t masks[3]) {
  if (b.masks[0] | b.masks[1] | b.masks[2]) {
    for (int i = 0; i < 3; ++i) masks[i] = b.masks[i];
  } else if (b.bits == 16) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  } else {
    masks[0] = 0xFF0000;
    masks[1] = 0x00FF00;
    masks[2] = 0x0000FF;
  }
}

// Gives 32 for a zero mask; `Reduce` returns before it can get one.
int LowBit(uint32_t mask) {
  int shift = 0;
  while (shift < 32 && !(mask & (1u << shift))) ++shift;
  return shift;
}

// Rescales a 0..255 channel to the mask's field width, rounding to nearest. For mask 0x7C00 (shift
// 10, top 31), channel 128 gives (3968 + 127) / 255 = 16, so 16 << 10. Channel 255 gives 31, the
// whole field.
uint32_t Reduce(uint32_t channel, uint32_t mask) {
  if (!mask) return 0;
  int shift = LowBit(mask);
  uint64_t top = mask >> shift;
  return uint32_t(((channel * top + 127) / 255) << shift) & mask;
}

uint32_t ToColor(const RGBQUAD& q) { return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue; }

// Reads `count` pixels of row y from column x as 0x00RRGGBB.
void DecodeRow(const GdiBitmap& b, int x, int y, int count, uint32_t* out) {
  const uint8_t* row = RowOf(b, y);
  uint32_t masks[3];
  DefaultMasks(b, masks);
  // The usual 8-8-8 layout needs no channel scaling.
  const bool plain = masks[0] == 0xFF0000 && masks[1] == 0x00FF00 && masks[2] == 0x0000FF;
  auto scaled = [&masks](uint32_t v) {
    return (ChannelToByte(v, masks[0]) << 16) | (ChannelToByte(v, masks[1]) << 8) | ChannelToByte(v, masks[2]);
  };
  for (int i = 0; i < count; ++i) {
    int px = x + i;
    uint32_t color = 0;
    switch (b.bits) {
      case 1:
      case 4:
      case 8: {
        // Pixels smaller than a byte fill it from the high bits down. For a 4-bit pixel at px 3,
        // per_byte is 2, the byte is row[1] and the shift is 0: the low half. An index past the
        // colour table reads as black.
        int per_byte = 8 / b.bits;
        uint8_t byte = row[px / per_byte];
        int shift = 8 - b.bits * (px % per_byte + 1);
        size_t index = (byte >> shift) & ((1u << b.bits) - 1);
        color = index < b.colors.size() ? ToColor(b.colors[index]) : 0;
        break;
      }
      case 16: {
        // Sixteen-bit pixels are little-endian.
        uint32_t v = uint32_t(row[2 * px]) | (uint32_t(row[2 * px + 1]) << 8);
        color = scaled(v);
        break;
      }
      case 24:
        // Stored blue, green, red.
        color = (uint32_t(row[3 * px + 2]) << 16) | (uint32_t(row[3 * px + 1]) << 8) | row[3 * px];
        break;
      case 32: {
        uint32_t v;
        std::memcpy(&v, row + 4 * px, 4);
        // In the 8-8-8 case the fourth byte is dropped.
        color = plain ? v & 0xFFFFFF : scaled(v);
        break;
      }
    }
    out[i] = color;
  }
}

// Nearest entry of a colour table, remembered per colour for the blit.
class NearestIndex {
 public:
  explicit NearestIndex(const std::vector<RGBQUAD>& colors) : colors_(colors) {}
  // Picks by squared RGB distance; ties go to the lowest index, and an empty table gives 0.
  // `colors_` is a reference, so the table must outlive this object, as the destination's does in
  // `BitBlt`.
  uint32_t operator()(uint32_t color) {
    auto it = cache_.find(color);
    if (it != cache_.end()) return it->second;
    int r = int(color >> 16) & 255, g = int(color >> 8) & 255, b = int(color) & 255;
    uint32_t best = 0;
    long best_distance = LONG_MAX;
    for (size_t i = 0; i < colors_.size(); ++i) {
      long dr = r - colors_[i].rgbRed, dg = g - colors_[i].rgbGreen, db = b - colors_[i].rgbBlue;
      long distance = dr * dr + dg * dg + db * db;
      if (distance < best_distance) {
        best_distance = distance;
        best = uint32_t(i);
      }
    }
    cache_.emplace(color, best);
    return best;
  }

 private:
  const std::vector<RGBQUAD>& colors_;
  std::unordered_map<uint32_t, uint32_t> cache_;
};

void EncodeRow(GdiBitmap& b, int x, int y, int count, const uint32_t* in, NearestIndex& nearest) {
  uint8_t* row = RowOf(b, y);
  uint32_t masks[3];
  DefaultMasks(b, masks);
  // The usual 8-8-8 layout needs no channel scaling.
  const bool plain = masks[0] == 0xFF0000 && masks[1] == 0x00FF00 && masks[2] == 0x0000FF;
  for (int i = 0; i < count; ++i) {
    int px = x + i;
    uint32_t c = in[i];
    uint32_t r = (c >> 16) & 255, g = (c >> 8) & 255, bl = c & 255;
    switch (b.bits) {
      case 1:
      case 4:
      case 8: {
        int per_byte = 8 / b.bits;
        int shift = 8 - b.bits * (px % per_byte + 1);
        // Only this pixel's bits change; its neighbours in the same byte are kept.
        uint8_t mask = uint8_t(((1u << b.bits) - 1) << shift);
        uint8_t& byte = row[px / per_byte];
        byte = uint8_t((byte & ~mask) | ((nearest(c) << shift) & mask));
        break;
      }
      case 16: {
        uint32_t v = Reduce(r, masks[0]) | Reduce(g, masks[1]) | Reduce(bl, masks[2]);
        row[2 * px] = uint8_t(v);
        row[2 * px + 1] = uint8_t(v >> 8);
        break;
      }
      case 24:
        row[3 * px] = uint8_t(bl);
        row[3 * px + 1] = uint8_t(g);
        row[3 * px + 2] = uint8_t(r);
        break;
      case 32: {
        // In the 8-8-8 case the fourth byte is written as 0.
        uint32_t v = plain ? c & 0xFFFFFF : Reduce(r, masks[0]) | Reduce(g, masks[1]) | Reduce(bl, masks[2]);
        std::memcpy(row + 4 * px, &v, 4);
        break;
      }
    }
  }
}

// Narrows a copy of cx x cy pixels between two areas of the given sizes to the
// part that lies inside both; false when nothing is left.
bool ClipCopy(int& x, int& y, int& cx, int& cy, int& sx, int& sy, int dst_w, int dst_h, int src_w,
              int src_h) {
  // Both starts move forward by the same amount until neither is negative. The count is then cut
  // to what remains in both areas. Example: d -3, s 2, n 10, dst_n 5, src_n 20 gives shift 3, d 0,
  // s 5, n 7, limit min(5, 15) = 5, so n is 5.
  auto clip_axis = [](int& d, int& s, int& n, int dst_n, int src_n) {
    int64_t shift = 0;
    if (d < 0) shift = -int64_t(d);
    if (s < 0 && -int64_t(s) > shift) shift = -int64_t(s);
    if (shift >= n) return false;
    d = int(d + shift);
    s = int(s + shift);
    n = int(n - shift);
    int64_t limit = std::min<int64_t>(int64_t(dst_n) - d, int64_t(src_n) - s);
    if (limit <= 0) return false;
    if (n > limit) n = int(limit);
    return true;
  };
  // A zero or negative size copies nothing; it is not treated as a mirrored copy.
  if (cx <= 0 || cy <= 0) return false;
  return clip_axis(x, sx, cx, dst_w, src_w) && clip_axis(y, sy, cy, dst_h, src_h);
}

}  // namespace
}  // namespace platform

using namespace platform;

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  DeviceContext* dst = DeviceContexts().Get(hdc);
  DeviceContext* src = DeviceContexts().Get(hdcSrc);
  if (!dst || !src) return Fail(ERROR_INVALID_HANDLE);
  // Only a memory DC holds a bitmap to copy from.
  if (rop != SRCCOPY || !src->memory) return Fail(ERROR_INVALID_PARAMETER);
  GdiBitmap* from = BitmapOf(*src);
  if (!from || !Consistent(*from)) return Fail(ERROR_INVALID_DATA);

  GdiBitmap* to = nullptr;
  Window* window = nullptr;
  int dst_w = 0, dst_h = 0;
  if (dst->memory) {
    to = BitmapOf(*dst);
    if (!to || !Consistent(*to)) return Fail(ERROR_INVALID_DATA);
    dst_w = to->width;
    dst_h = to->height;
  } else {
    window = Windows().Get(dst->window);
    if (!window) return Fail(ERROR_INVALID_WINDOW_HANDLE);
    // A top-level window's picture is OpenGL's; only child windows keep pixels.
    if (!window->parent) return TRUE;
    dst_w = window->width;
    // The backing must hold exactly width x height pixels. Otherwise the height is 0, clipping
    // leaves nothing, and the call succeeds without drawing.
    dst_h = window->backing.size() == size_t(window->width) * size_t(window->height) && window->width > 0
                ? window->height
                : 0;
  }
  // A copy that lies wholly outside either area still returns TRUE.
  if (!ClipCopy(x, y, cx, cy, x1, y1, dst_w, dst_h, from->width, from->height)) return TRUE;

  try {
    // The whole source rectangle is read first, so a DC may copy onto itself.
    std::vector<uint32_t> pixels(size_t(cx) * size_t(cy));
    for (int row = 0; row < cy; ++row) DecodeRow(*from, x1, y1 + row, cx, &pixels[size_t(row) * cx]);
    if (window) {
      for (int row = 0; row < cy; ++row) {
        uint32_t* out = &window->backing[size_t(y + row) * size_t(window->width) + size_t(x)];
        const uint32_t* in = &pixels[size_t(row) * cx];
        // Window pixels are stored fully opaque.
        for (int i = 0; i < cx; ++i) out[i] = 0xFF000000u | in[i];
      }
    } else {
      // Built once per blit, so colours already matched in one row are reused in the others.
      NearestIndex nearest(to->colors);
      for (int row = 0; row < cy; ++row) EncodeRow(*to, x, y + row, cx, &pixels[size_t(row) * cx], nearest);
    }
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return TRUE;
}

