// Device contexts (of windows, of the screen, in memory), the objects
// selected into them, DIB sections and palettes.
#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <new>

#include "bmp_header.h"
#include "internal.h"

namespace platform {
namespace {

// Memory DCs alive now. CreateCompatibleDC raises the count and DeleteDC lowers it, and the
// testing limit is checked against it.
int g_memory_dcs = 0;
// Set by SetMemoryDcLimitForTesting; -1 means no limit.
int g_memory_dc_limit = -1;

// Null both for a handle the table does not know and for an object of another kind, so callers
// treat the two alike.
GdiObject* ObjectOfKind(HGDIOBJ h, GdiKind kind) {
  GdiObject* object = GdiObjects().Get(h);
  return object && object->kind == kind ? object : nullptr;
}

// Undoes one selection of an object into a memory DC. A handle the table does not know, or an
// object that is selected nowhere, is left alone.
void Release(HGDIOBJ h) {
  GdiObject* object = GdiObjects().Get(h);
  if (object && object->selected_count > 0) --object->selected_count;
}

}  // namespace

// A memory DC with nothing selected holds the stock bitmap, so the result is null only when that
// handle is not a bitmap.
GdiBitmap* BitmapOf(const DeviceContext& dc) {
  GdiObject* object = ObjectOfKind(dc.bitmap ? dc.bitmap : StockBitmap(), GdiKind::Bitmap);
  return object ? &object->bitmap : nullptr;
}

// Testing hook: memory DCs beyond `count` alive at once fail to be made, as
// when the system runs out of them; a negative count lifts the limit.
void SetMemoryDcLimitForTesting(int count) { g_memory_dc_limit = count; }

}  // namespace platform

using namespace platform;

// Window DCs are plain table entries. hWnd 0 gives a DC of the screen, and the DC goes back
// through ReleaseDC, never DeleteDC.
HDC GetDC(HWND hWnd) {
  if (hWnd && !Windows().Get(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  DeviceContext dc;
  dc.window = hWnd;  // 0: the screen
  const HDC handle = DeviceContexts().Add(dc);
  return handle ? handle : Fail(ERROR_NOT_ENOUGH_MEMORY);
}

int ReleaseDC(HWND hWnd, HDC hDC) {
  DeviceContext* dc = DeviceContexts().Get(hDC);
  // Only a window or screen DC is accepted, and only when it is released with the same window it
  // was got for.
  if (!dc || dc->memory || dc->window != hWnd) return Fail(ERROR_DC_NOT_FOUND);
  if (hWnd && !Windows().Get(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  DeviceContexts().Remove(hDC);
  return 1;
}


// The model DC must exist when given, but it lends nothing: the new DC starts with the stock
// bitmap and palette whatever hdc holds.
HDC CreateCompatibleDC(HDC hdc) {
  if (hdc && !DeviceContexts().Get(hdc)) return Fail(ERROR_INVALID_HANDLE);
  if (g_memory_dc_limit >= 0 && g_memory_dcs >= g_memory_dc_limit) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  DeviceContext dc;
  dc.memory = true;
  HDC handle = DeviceContexts().Add(dc);
  if (!handle) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  // Counted only once the handle exists, so a failed add leaves the count unchanged.
  ++g_memory_dcs;
  return handle;
}

BOOL DeleteDC(HDC hdc) {
  DeviceContext* dc = DeviceContexts().Get(hdc);
  if (!dc || !dc->memory) return Fail(ERROR_INVALID_HANDLE);
  // Lowering the counts lets the bitmap be selected into another DC afterwards.
  Release(dc->bitmap);
  Release(dc->palette);
  DeviceContexts().Remove(hdc);
  --g_memory_dcs;
  return TRUE;
}

// Bitmaps go only into memory DCs, and palettes take the SelectPalette path. The call returns the
// handle that was selected before, or the stock one when the slot was empty.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  DeviceContext* dc = DeviceContexts().Get(hdc);
  GdiObject* object = GdiObjects().Get(h);
  if (!dc || !object) return Fail(ERROR_INVALID_HANDLE);
  switch (object->kind) {
    case GdiKind::Bitmap: {
      if (!dc->memory) return Fail(ERROR_INVALID_PARAMETER);
      HBITMAP old = dc->bitmap ? dc->bitmap : StockBitmap();
      if (h == old) return old;
      // The stock bitmap is stored as 0 and never counted, so it may sit in any number of DCs.
      bool stock = h == StockBitmap();
      // A bitmap lives in one DC at a time.
      if (!stock && object->selected_count > 0) return Fail(ERROR_BUSY);
      Release(dc->bitmap);
      dc->bitmap = stock ? 0 : h;
      if (!stock) ++object->selected_count;
      return old;
    }
    case GdiKind::Palette:
      return SelectPalette(hdc, h, FALSE);
    default:
      // DCs here hold no clip region, pen or brush: nothing draws with them.
      return Fail(ERROR_NOT_SUPPORTED);
  }
}

// Makes a zero-filled bitmap. It needs DIB_RGB_COLORS without a section, one plane, a valid depth,
// and either BI_RGB or BI_BITFIELDS at 16 or 32 bits. ppvBits gets the pixel buffer of the object
// the table holds.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                         DWORD offset) {
  (void)offset;
  if (ppvBits) *ppvBits = nullptr;
  if (hdc && !DeviceContexts().Get(hdc)) return Fail(ERROR_INVALID_HANDLE);
  if (!pbmi || usage != DIB_RGB_COLORS || hSection) return Fail(ERROR_INVALID_PARAMETER);
  const BITMAPINFOHEADER& h = pbmi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1) return Fail(ERROR_INVALID_PARAMETER);
  int bits = h.biBitCount;
  if (!DibDepthValid(bits)) return Fail(ERROR_INVALID_PARAMETER);
  bool bitfields = h.biCompression == BI_BITFIELDS;
  if (h.biCompression != BI_RGB && !(bitfields && (bits == 16 || bits == 32))) return Fail(ERROR_INVALID_PARAMETER);
  // INT32_MIN has no positive int32 counterpart, so it is refused before negation.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return Fail(ERROR_INVALID_PARAMETER);
  int64_t width = h.biWidth;
  int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
  int64_t stride = DibStride(width, bits);
  // Example: width 1000 at 24 bits gives a stride of (24000 + 31) / 32 * 4 = 3000. With 1000 rows
  // that is 3,000,000 bytes, far under the 2^30-byte cap.
  if (stride > INT32_MAX || stride * height > (int64_t(1) << 30)) return Fail(ERROR_NOT_ENOUGH_MEMORY);

  try {
    GdiObject object;
    object.kind = GdiKind::Bitmap;
    GdiBitmap& b = object.bitmap;
    b.width = int(width);
    b.height = int(height);
    b.bits = bits;
    b.stride = int(stride);
    b.top_down = h.biHeight < 0;
    b.pixels.assign(size_t(stride * height), 0);
    // The colour table or the masks begin biSize bytes after the header's start.
    const uint8_t* after_header = reinterpret_cast<const uint8_t*>(pbmi) + h.biSize;
    if (bits <= 8) {
      size_t count = size_t(1) << bits;
      // A biClrUsed of 0, or one at least 2^bits, gives the full table. Example: at 8 bits,
      // biClrUsed 16 copies 16 entries, and 0 copies 256.
      if (h.biClrUsed > 0 && h.biClrUsed < count) count = h.biClrUsed;
      b.colors.resize(count);
      std::memcpy(b.colors.data(), after_header, count * sizeof(RGBQUAD));
    } else if (bitfields) {
      // As many bytes as b.masks holds are copied from just after the header.
      std::memcpy(b.masks, after_header, sizeof b.masks);
    }
    HBITMAP handle = GdiObjects().Add(std::move(object));
    if (!handle) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    // The pointer is taken after the move, from the object the table now holds.
    if (ppvBits) *ppvBits = GdiObjects().Get(handle)->bitmap.pixels.data();
    return handle;
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

// Copies at most cEntries entries from iStart, cut at the table's end. Example: with 16 entries,
// iStart 10 and cEntries 20 copy 6. Window DCs, depths above 8 and an iStart past the end fail.
UINT GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq) {
  DeviceContext* dc = DeviceContexts().Get(hdc);
  if (!dc || !dc->memory) return Fail(ERROR_INVALID_HANDLE);
  GdiBitmap* b = BitmapOf(*dc);
  if (!prgbq || !b || b->bits > 8 || iStart >= b->colors.size()) return Fail(ERROR_INVALID_PARAMETER);
  UINT count = std::min<UINT>(cEntries, UINT(b->colors.size() - iStart));
  std::memcpy(prgbq, b->colors.data() + iStart, count * sizeof(RGBQUAD));
  return count;
}

// Needs version 0x300 and at least one entry. The entries are copied as given, flags included.
HPALETTE CreatePalette(const LOGPALETTE* plpal) {
  if (!plpal || plpal->palVersion != 0x300 || plpal->palNumEntries == 0) return Fail(ERROR_INVALID_PARAMETER);
  try {
    GdiObject object;
    object.kind = GdiKind::Palette;
    object.palette.entries.resize(plpal->palNumEntries);
    std::memcpy(object.palette.entries.data(), plpal->palPalEntry,
                sizeof(PALETTEENTRY) * plpal->palNumEntries);
    const HPALETTE handle = GdiObjects().Add(std::move(object));
    return handle ? handle : Fail(ERROR_NOT_ENOUGH_MEMORY);
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

// Lays out the first ten static colours, then a 6×6×6 cube in steps of 51 (216 entries, 226 in
// all), then greys until 246, then the remaining static colours.
HPALETTE CreateHalftonePalette(HDC hdc) {
  // 0 stands for the screen, which is a true-colour surface here.
  if (hdc && !DeviceContexts().Get(hdc)) return Fail(ERROR_INVALID_HANDLE);
  GdiObject object;
  object.kind = GdiKind::Palette;
  std::vector<PALETTEENTRY>& e = object.palette.entries;
  e.reserve(256);
  e.insert(e.end(), std::begin(kStaticColors), std::begin(kStaticColors) + 10);
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) e.push_back(PALETTEENTRY{BYTE(r * 51), BYTE(g * 51), BYTE(b * 51), 0});
  // Grey i is i * 255 / 21: 20 greys fill 226 up to 246, from 12 at i = 1 to 242 at i = 20.
  for (int i = 1; e.size() < 246; ++i) {
    BYTE level = BYTE(i * 255 / 21);
    e.push_back(PALETTEENTRY{level, level, level, 0});
  }
  e.insert(e.end(), std::begin(kStaticColors) + 10, std::end(kStaticColors));
  const HPALETTE handle = GdiObjects().Add(std::move(object));
  return handle ? handle : Fail(ERROR_NOT_ENOUGH_MEMORY);
}

// Memory DCs count the palette they hold, so DeleteDC can release it. Window DCs store it
// uncounted. The call returns the previous palette, or the stock one when the slot was empty.
HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd) {
  (void)bForceBkgd;  // there is no system palette to give way in
  DeviceContext* dc = DeviceContexts().Get(hdc);
  GdiObject* object = ObjectOfKind(hPal, GdiKind::Palette);
  if (!dc || !object) return Fail(ERROR_INVALID_HANDLE);
  HPALETTE old = dc->palette ? dc->palette : StockPalette();
  if (hPal == old) return old;
  bool stock = hPal == StockPalette();
  // Window DCs are short-lived and do not pin what they hold.
  if (dc->memory) {
    Release(dc->palette);
    if (!stock) ++object->selected_count;
  }
  dc->palette = stock ? 0 : hPal;
  return old;
}

// Returns -1 for an unknown DC. Otherwise it returns the entry count of the palette the DC's
// handle names, or 0 when that handle names no palette.
UINT RealizePalette(HDC hdc) {
  DeviceContext* dc = DeviceContexts().Get(hdc);
  if (!dc) {
    Fail(ERROR_INVALID_HANDLE);
    return UINT(-1);
  }
  // The display is true-colour: every entry is shown as it is, nothing is remapped.
  GdiObject* object = ObjectOfKind(dc->palette, GdiKind::Palette);
  return object ? UINT(object->palette.entries.size()) : 0;
}
