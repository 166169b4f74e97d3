// GDI objects as such: the stock ones (brushes, the default bitmap and
// palette of a memory DC), their description (GetObjectA) and their release
// (DeleteObject).
#include <cstring>
#include <iterator>

#include "internal.h"

namespace platform {

// Twenty entries, copied whole into the stock palette, so GetObjectA on that palette reports a
// count of 20.
const PALETTEENTRY kStaticColors[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

// The handle is looked up again on every call rather than trusted. While it is 0 (never made, or
// Add failed because the table was full), Get finds nothing and the bitmap is built again.
HBITMAP StockBitmap() {
  static HBITMAP handle = 0;
  if (!GdiObjects().Get(handle)) {
    GdiObject object;
    object.kind = GdiKind::Bitmap;
    object.stock = true;
    object.bitmap.width = 1;
    object.bitmap.height = 1;
    object.bitmap.bits = 1;
    // One row of one 1-bit pixel needs one byte, but a row's stride is a multiple of 4, so the 4
    // zero bytes are the whole image: one pixel, colour index 0.
    object.bitmap.stride = 4;
    object.bitmap.pixels.assign(4, 0);
    object.bitmap.colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    handle = GdiObjects().Add(std::move(object));
  }
  return handle;
}

// Same lazy, re-checked creation as StockBitmap; stock is set, so DeleteObject leaves it in place.
HPALETTE StockPalette() {
  static HPALETTE handle = 0;
  if (!GdiObjects().Get(handle)) {
    GdiObject object;
    object.kind = GdiKind::Palette;
    object.stock = true;
    object.palette.entries.assign(std::begin(kStaticColors), std::end(kStaticColors));
    handle = GdiObjects().Add(std::move(object));
  }
  return handle;
}

namespace {

// One brush per key for the whole run. Unlike StockBitmap, the cached handle is returned without
// checking it against the table.
HGDIOBJ StockBrush(int key, COLORREF color) {
  static std::map<int, HGDIOBJ> brushes;
  auto it = brushes.find(key);
  if (it != brushes.end()) return it->second;
  GdiObject brush;
  brush.kind = GdiKind::Brush;
  brush.stock = true;
  brush.brush_color = color;
  HGDIOBJ handle = GdiObjects().Add(std::move(brush));
  brushes[key] = handle;
  return handle;
}

}  // namespace
}  // namespace platform

using namespace platform;

HBRUSH GetSysColorBrush(int nIndex) {
  // Indices 0 to 30 are accepted. The 0x100 offset keeps each system-colour key from colliding
  // with NULL_BRUSH, which GetStockObject uses as its key.
  if (nIndex < 0 || nIndex > 30) return Fail(ERROR_INVALID_PARAMETER);
  // Only the button face has a colour that matters here; the rest are grey.
  return StockBrush(0x100 + nIndex, nIndex == COLOR_BTNFACE ? RGB(240, 240, 240) : RGB(192, 192, 192));
}

HGDIOBJ GetStockObject(int i) {
  if (i == NULL_BRUSH) return StockBrush(NULL_BRUSH, 0);
  return Fail(ERROR_INVALID_PARAMETER);
}

// With pv null, returns the bytes a full answer needs, without writing anything.
int GetObjectA(HANDLE h, int c, LPVOID pv) {
  GdiObject* object = GdiObjects().Get(h);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  switch (object->kind) {
    case GdiKind::Bitmap: {
      if (!pv) return int(sizeof(BITMAP));
      if (c < int(sizeof(BITMAP))) return Fail(ERROR_INSUFFICIENT_BUFFER);
      const GdiBitmap& b = object->bitmap;
      BITMAP bm{};
      bm.bmType = 0;
      bm.bmWidth = b.width;
      bm.bmHeight = b.height;
      bm.bmWidthBytes = b.stride;
      bm.bmPlanes = 1;
      bm.bmBitsPixel = WORD(b.bits);
      // Points into the object's own pixel vector, so it stays valid only while the object lives
      // and its pixels are not reallocated.
      bm.bmBits = b.pixels.empty() ? nullptr : const_cast<uint8_t*>(b.pixels.data());
      std::memcpy(pv, &bm, sizeof bm);
      return int(sizeof(BITMAP));
    }
    case GdiKind::Palette: {
      // A palette reports only its entry count, as a WORD; the entries themselves are not copied.
      WORD count = WORD(object->palette.entries.size());
      if (!pv) return int(sizeof(WORD));
      if (c < int(sizeof(WORD))) return Fail(ERROR_INSUFFICIENT_BUFFER);
      std::memcpy(pv, &count, sizeof count);
      return int(sizeof(WORD));
    }
    default:
      return Fail(ERROR_INVALID_HANDLE);
  }
}

BOOL DeleteObject(HGDIOBJ ho) {
  GdiObject* object = GdiObjects().Get(ho);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  // Stock objects report success but stay in the table, so cached stock handles keep working.
  if (object->stock) return TRUE;
  if (object->selected_count > 0) return Fail(ERROR_BUSY);  // still selected into a DC
  return GdiObjects().Remove(ho) ? TRUE : FALSE;
}
