// LoadImageA for BMP files: a device-independent bitmap at the file's own
// depth (8 or 4 bits for run-length files), rows padded to 4 bytes and held
// bottom row first whichever way the file stores them, so that a texture
// made from it has the image's bottom row at t = 0. The file is read once and
// decoded by bmp_decode.cpp.
#include <new>
#include <vector>

#include "bmp_header.h"
#include "internal.h"

namespace platform {
namespace {

HBITMAP BitmapFromFile(const char* path) {
  std::vector<uint8_t> data;
  BmpHeader header;
  if (!ReadBmpFile(path, data)) return 0;  // ReadBmpFile has said why
  if (!ParseBmpHeader(data.data(), data.size(), header)) return Fail(ERROR_INVALID_DATA, kNotABmp);

  GdiObject object;
  object.kind = GdiKind::Bitmap;
  try {
    DecodeBmp(data.data(), data.size(), header, object.bitmap);
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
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
