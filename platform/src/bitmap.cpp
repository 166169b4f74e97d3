// LoadImageA for BMP files: a device-independent bitmap at the file's own
// depth, rows padded to 4 bytes and held bottom row first whichever way the
// file stores them, so that a texture made from it has the image's bottom
// row at t = 0. The file is read once and its pixels copied as they are;
// only 32-bit files with channel masks are reordered, into blue, green, red
// and the fourth byte.
#include <cstring>
#include <new>
#include <vector>

#include "bmp_header.h"
#include "internal.h"

namespace platform {
namespace {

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

HBITMAP BitmapFromFile(const char* path) {
  std::vector<uint8_t> data;
  BmpHeader header;
  if (!ReadBmpFile(path, data)) return 0;  // ReadBmpFile has said why
  if (!ParseBmpHeader(data.data(), data.size(), header)) return Fail(ERROR_INVALID_DATA, kNotABmp);

  GdiObject object;
  object.kind = GdiKind::Bitmap;
  GdiBitmap& bitmap = object.bitmap;
  bitmap.width = header.width;
  bitmap.height = header.rows;
  bitmap.bits = header.bits;
  bitmap.stride = int(header.stride);
  bitmap.top_down = false;
  const bool reorder = header.bits == 32 && header.compression == BI_BITFIELDS;
  if (header.bits == 16 && header.compression == BI_BITFIELDS)
    for (int i = 0; i < 3; ++i) bitmap.masks[i] = header.masks[i];
  try {
    // No larger than the file, which the header was checked against.
    bitmap.pixels.assign(header.stride * size_t(header.rows), 0);
    for (int i = 0; i < header.colors; ++i) {
      const uint8_t* q = data.data() + header.colors_at + 4 * size_t(i);
      bitmap.colors.push_back(RGBQUAD{q[0], q[1], q[2], 0});
    }
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }

  const size_t row_bytes = (size_t(header.width) * size_t(header.bits) + 7) / 8;
  for (int row = 0; row < header.rows; ++row) {
    // Row 0 of the bitmap is the image's bottom row.
    const int stored = header.top_down ? header.rows - 1 - row : row;
    const uint8_t* in = data.data() + header.pixels_at + size_t(stored) * header.stride;
    uint8_t* out = bitmap.pixels.data() + size_t(row) * header.stride;
    if (reorder)
      ReorderRow(in, out, header.width, header.masks);
    else
      std::memcpy(out, in, row_bytes);
  }
  const HBITMAP handle = GdiObjects().Add(std::move(object));
  return handle ? handle : Fail(ERROR_NOT_ENOUGH_MEMORY);
}

}  // namespace
}  // namespace platform

// LR_LOADTRANSPARENT would recolour a palette image's background to the
// window colour; it is accepted and has no effect at any depth. The desired
// size (cx, cy) is ignored: files load at their own size.
HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int, int, UINT fuLoad) {
  if (type != IMAGE_BITMAP || !name) return platform::Fail(ERROR_INVALID_PARAMETER);
  if (!(fuLoad & LR_LOADFROMFILE)) return platform::Fail(ERROR_RESOURCE_NAME_NOT_FOUND);
  return platform::BitmapFromFile(name);
}
