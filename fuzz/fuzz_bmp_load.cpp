// LoadImageA on arbitrary bytes: it takes exactly the files the header
// reader takes, and gives a bitmap whose description matches the header and
// its own pixel buffer, with the colour table the header states (and one
// black entry more for a run-length or cut image that needs it); every pixel
// byte is read so that the sanitizers see any overrun. SDL's surface for cursors
// is made only from files the reader took, at their size.
#include <algorithm>
#include <cstdlib>

#include "bmp_header.h"
#include "fuzz_harness.h"
#include "internal.h"

namespace {

bool RunLength(const platform::BmpHeader& h) { return h.compression == BI_RLE8 || h.compression == BI_RLE4; }

// Whatever the reader says lies inside the file does.
void CheckHeader(const platform::BmpHeader& h, size_t size) {
  if (h.width <= 0 || h.rows <= 0 || !platform::DibDepthValid(h.bits)) std::abort();
  if (h.stride != size_t(platform::DibStride(h.width, h.bits))) std::abort();
  if (h.colors > (h.bits <= 8 ? 1 << h.bits : 0) || h.colors_in_file < 0 || h.colors_in_file > h.colors)
    std::abort();
  if (h.colors_at + h.color_bytes * size_t(h.colors_in_file) > h.pixels_at || h.pixels_at > size) std::abort();
  if (RunLength(h) && h.top_down) std::abort();
  // Rows beyond the file (run-length, or cut short) only up to the limit.
  const uint64_t bitmap = uint64_t(h.stride) * uint64_t(h.rows);
  if (bitmap > size - h.pixels_at && bitmap > std::max<uint64_t>(size, platform::kBmpMaxBeyondFileBytes))
    std::abort();
}

// A palette image whose pixels do not all come from the file may need a
// black entry added to its table.
bool MayGainBlack(const platform::BmpHeader& h, size_t size) {
  return RunLength(h) || h.stride * size_t(h.rows) > size - h.pixels_at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzbmp::WriteInput(data, size)) return 0;
  platform::BmpHeader header;
  const bool parsed = platform::ParseBmpHeader(data, size, header);
  if (parsed) CheckHeader(header, size);

  if (SDL_Surface* surface = platform::LoadBmpSurface(fuzzbmp::InputPath().c_str())) {
    if (!parsed || surface->w != header.width || surface->h != header.rows) std::abort();
    SDL_FreeSurface(surface);
  }

  HANDLE bitmap = LoadImageA(0, fuzzbmp::InputPath().c_str(), IMAGE_BITMAP, 0, 0,
                             LR_LOADFROMFILE | LR_LOADTRANSPARENT | LR_CREATEDIBSECTION);
  if (bool(bitmap) != parsed) std::abort();
  if (!bitmap) return 0;
  BITMAP bm{};
  if (GetObjectA(bitmap, sizeof bm, &bm) != int(sizeof bm)) std::abort();
  if (bm.bmWidth != header.width || bm.bmHeight != header.rows || bm.bmBitsPixel != header.bits ||
      size_t(bm.bmWidthBytes) != header.stride || !bm.bmBits)
    std::abort();
  const platform::GdiObject* object = platform::GdiObjects().Get(bitmap);
  if (!object || object->bitmap.top_down) std::abort();
  if (object->bitmap.pixels.size() != size_t(bm.bmWidthBytes) * size_t(bm.bmHeight)) std::abort();
  const size_t colors = object->bitmap.colors.size();
  if (colors > (bm.bmBitsPixel <= 8 ? size_t(1) << bm.bmBitsPixel : 0)) std::abort();
  if (colors != size_t(header.colors) && !(MayGainBlack(header, size) && colors == size_t(header.colors) + 1))
    std::abort();
  unsigned sum = 0;
  const auto* bytes = static_cast<const uint8_t*>(bm.bmBits);
  for (size_t i = 0; i < object->bitmap.pixels.size(); ++i) sum += bytes[i];
  if (DeleteObject(bitmap) != TRUE) std::abort();
  return int(sum & 0);
}
