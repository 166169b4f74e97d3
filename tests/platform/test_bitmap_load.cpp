// LoadImageA on BMP files: the bitmap keeps the file's depth and bytes with
// its rows bottom row first, takes channel masks; every malformed file is
// refused, by the loader and before SDL's decoder sees it.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "bmp_fixture.h"
#include "internal.h"
#include "platform/win32.h"

namespace {

std::string TempFile(const std::string& name) { return bmpfix::Track(testing::TempDir() + "bitmap_load_" + name); }

constexpr UINT kTextureFlags = LR_LOADFROMFILE | LR_LOADTRANSPARENT | LR_CREATEDIBSECTION;

HBITMAP Load(const std::string& path, UINT flags = kTextureFlags) {
  return HBITMAP(LoadImageA(0, path.c_str(), IMAGE_BITMAP, 0, 0, flags));
}

// Rows of distinct bytes, in file order; the 1 and 4-bit rows only use
// indices inside a table of 2 and 16 colours.
std::vector<std::vector<uint8_t>> PatternRows(int width, int rows, int bits) {
  const size_t bytes = (size_t(width) * bits + 7) / 8;
  std::vector<std::vector<uint8_t>> out;
  for (int r = 0; r < rows; ++r) {
    std::vector<uint8_t> row(bytes);
    for (size_t i = 0; i < bytes; ++i) row[i] = uint8_t(0x11 * (r + 1) + 0x07 * i);
    if (bits == 8)
      for (auto& b : row) b &= 0x0F;
    // Bits past the last pixel of a row are not part of the image.
    const int spare = int(bytes * 8) - width * bits;
    if (spare > 0) row.back() &= uint8_t(0xFF << spare);
    out.push_back(row);
  }
  return out;
}

std::vector<uint32_t> Palette(int count) {
  std::vector<uint32_t> colors;
  for (int i = 0; i < count; ++i) colors.push_back(0x00010203u * uint32_t(i + 1));
  return colors;
}

struct DepthCase {
  uint16_t bits;
  int width;
  int colors;
};

class BitmapDepth : public testing::TestWithParam<DepthCase> {};

TEST_P(BitmapDepth, KeepsFileDepthAndBytesBottomRowFirst) {
  const DepthCase c = GetParam();
  for (int32_t height : {3, -3}) {
    SCOPED_TRACE(height);
    bmpfix::Header h;
    h.width = c.width;
    h.height = height;
    h.bits = c.bits;
    h.colors_used = uint32_t(c.colors);
    const auto rows = PatternRows(c.width, 3, c.bits);
    const std::string path = TempFile("depth_" + std::to_string(c.bits) + ".bmp");
    ASSERT_TRUE(bmpfix::WriteFile(path, bmpfix::Build(h, Palette(c.colors), rows)));

    HBITMAP bitmap = Load(path);
    ASSERT_NE(bitmap, 0u);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, c.width);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmBitsPixel, c.bits);
    EXPECT_EQ(bm.bmPlanes, 1);
    const size_t stride = bmpfix::Stride(c.width, c.bits);
    EXPECT_EQ(size_t(bm.bmWidthBytes), stride);
    ASSERT_NE(bm.bmBits, nullptr);
    const auto* bits = static_cast<const uint8_t*>(bm.bmBits);
    for (int r = 0; r < 3; ++r) {
      // A top-down file stores the image's bottom row last.
      const auto& row = rows[height < 0 ? 2 - r : r];
      EXPECT_EQ(std::vector<uint8_t>(bits + r * stride, bits + r * stride + row.size()), row) << "row " << r;
    }

    const platform::GdiObject* object = platform::GdiObjects().Get(bitmap);
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->bitmap.top_down);
    ASSERT_EQ(object->bitmap.colors.size(), size_t(c.colors));
    for (int i = 0; i < c.colors; ++i) {
      const RGBQUAD& q = object->bitmap.colors[i];
      EXPECT_EQ(uint32_t(q.rgbBlue | (q.rgbGreen << 8) | (q.rgbRed << 16)), Palette(c.colors)[i]);
    }
    EXPECT_EQ(DeleteObject(bitmap), TRUE);
  }
}

// Width 3 gives padded rows at every depth but 32.
INSTANTIATE_TEST_SUITE_P(AllDepths, BitmapDepth,
                         testing::Values(DepthCase{1, 3, 2}, DepthCase{1, 11, 2}, DepthCase{4, 3, 16},
                                         DepthCase{8, 3, 16}, DepthCase{16, 3, 0}, DepthCase{24, 3, 0},
                                         DepthCase{24, 4, 0}, DepthCase{32, 3, 0}));

TEST(BitmapLoad, KeepsTheFourthByteOf32BitPixels) {
  for (uint8_t fourth : {uint8_t(0x00), uint8_t(0x80), uint8_t(0xFF)}) {
    bmpfix::Header h;
    h.width = 2;
    h.height = 1;
    h.bits = 32;
    const std::vector<uint8_t> row = {0x10, 0x20, 0x30, fourth, 0x40, 0x50, 0x60, fourth};
    const std::string path = TempFile("alpha.bmp");
    ASSERT_TRUE(bmpfix::WriteFile(path, bmpfix::Build(h, {}, {row})));
    HBITMAP bitmap = Load(path);
    ASSERT_NE(bitmap, 0u);
    BITMAP bm{};
    ASSERT_NE(GetObjectA(bitmap, sizeof bm, &bm), 0);
    const auto* bits = static_cast<const uint8_t*>(bm.bmBits);
    EXPECT_EQ(std::vector<uint8_t>(bits, bits + 8), row) << int(fourth);
    DeleteObject(bitmap);
  }
}

TEST(BitmapLoad, AcceptsLargerInformationHeaders) {
  for (uint32_t info_size : {40u, 52u, 56u, 108u, 124u}) {
    bmpfix::Header h;
    h.width = 1;
    h.height = 1;
    h.info_size = info_size;
    const std::string path = TempFile("info.bmp");
    ASSERT_TRUE(bmpfix::WriteFile(path, bmpfix::Build(h, {}, {{0x01, 0x02, 0x03}})));
    HBITMAP bitmap = Load(path);
    ASSERT_NE(bitmap, 0u) << info_size;
    BITMAP bm{};
    ASSERT_NE(GetObjectA(bitmap, sizeof bm, &bm), 0);
    EXPECT_EQ(std::memcmp(bm.bmBits, "\x01\x02\x03", 3), 0) << info_size;
    DeleteObject(bitmap);
  }
}

TEST(BitmapLoad, FlagsAndTypesOtherThanAFileBitmapLoadNothing) {
  bmpfix::Header h;
  const std::string path = TempFile("flags.bmp");
  ASSERT_TRUE(bmpfix::WriteFile(path, bmpfix::Build(h, {}, {{1, 2, 3}})));
  EXPECT_EQ(LoadImageA(0, path.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), 0u);
  EXPECT_EQ(LoadImageA(0, path.c_str(), 1 /* an icon */, 0, 0, LR_LOADFROMFILE), 0u);
  EXPECT_EQ(LoadImageA(0, nullptr, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), 0u);

  // Transparency changes nothing for a 24-bit image.
  HBITMAP plain = Load(path, LR_LOADFROMFILE);
  HBITMAP transparent = Load(path, LR_LOADFROMFILE | LR_LOADTRANSPARENT);
  ASSERT_NE(plain, 0u);
  ASSERT_NE(transparent, 0u);
  BITMAP a{}, b{};
  GetObjectA(plain, sizeof a, &a);
  GetObjectA(transparent, sizeof b, &b);
  EXPECT_EQ(std::memcmp(a.bmBits, b.bmBits, 4), 0);
  DeleteObject(plain);
  DeleteObject(transparent);
}

TEST(BitmapLoad, DeleteObjectReleasesTheBitmap) {
  bmpfix::Header h;
  const std::string path = TempFile("delete.bmp");
  ASSERT_TRUE(bmpfix::WriteFile(path, bmpfix::Build(h, {}, {{1, 2, 3}})));
  HBITMAP bitmap = Load(path);
  ASSERT_NE(bitmap, 0u);
  EXPECT_EQ(DeleteObject(bitmap), TRUE);
  BITMAP bm{};
  EXPECT_EQ(GetObjectA(bitmap, sizeof bm, &bm), 0);
  EXPECT_EQ(DeleteObject(bitmap), FALSE);
}

// ------------------------------------------------------------ channel masks

// A 2x2 file with channel masks (BI_BITFIELDS) whose every pixel is `pixel`.
std::vector<uint8_t> MaskedFile(uint16_t bits, uint32_t info_size, std::array<uint32_t, 4> masks,
                                std::vector<uint8_t> pixel) {
  bmpfix::Header h;
  h.width = 2;
  h.height = 2;
  h.bits = bits;
  h.info_size = info_size;
  h.compression = bmpfix::kBiBitfields;
  h.masks = masks;
  std::vector<uint8_t> row = pixel;
  row.insert(row.end(), pixel.begin(), pixel.end());
  return bmpfix::Build(h, {}, {row, row});
}

struct MaskCase {
  const char* name;
  uint16_t bits;
  uint32_t info_size;
  std::array<uint32_t, 4> masks;
  std::vector<uint8_t> stored;  // a pixel as the file stores it
};

// Red 0x11, green 0x22, blue 0x33 and a fourth byte 0x44 in 32 bits, which
// the bitmap holds as a plain file does: blue, green, red, the fourth byte.
// 16-bit pixels are kept as they are, with their masks.
const std::vector<uint8_t> kPlain32 = {0x33, 0x22, 0x11, 0x44};
const MaskCase kMaskCases[] = {
    {"usual_masks_after_40_bytes", 32, 40, {0xFF0000, 0xFF00, 0xFF, 0}, {0x33, 0x22, 0x11, 0x44}},
    {"rgba_after_40_bytes", 32, 40, {0xFF, 0xFF00, 0xFF0000, 0}, {0x11, 0x22, 0x33, 0x44}},
    {"argb_in_108_bytes", 32, 108, {0xFF00, 0xFF0000, 0xFF000000, 0xFF}, {0x44, 0x11, 0x22, 0x33}},
    {"xbgr_in_124_bytes", 32, 124, {0xFF000000, 0xFF0000, 0xFF00, 0}, {0x44, 0x33, 0x22, 0x11}},
    {"rgb565_after_40_bytes", 16, 40, {0xF800, 0x07E0, 0x001F, 0}, {0x34, 0x12}},
    {"argb1555_in_124_bytes", 16, 124, {0x7C00, 0x03E0, 0x001F, 0x8000}, {0x34, 0x92}},
};

class MaskedBitmap : public testing::TestWithParam<MaskCase> {};

TEST_P(MaskedBitmap, LoadsInTheLayoutOfAPlainFile) {
  const MaskCase& c = GetParam();
  const std::string path = TempFile(std::string("masked_") + c.name + ".bmp");
  ASSERT_TRUE(bmpfix::WriteFile(path, MaskedFile(c.bits, c.info_size, c.masks, c.stored)));
  HBITMAP bitmap = Load(path);
  ASSERT_NE(bitmap, 0u);
  BITMAP bm{};
  ASSERT_EQ(GetObjectA(bitmap, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, c.bits);
  const std::vector<uint8_t>& kept = c.bits == 32 ? kPlain32 : c.stored;
  const auto* bits = static_cast<const uint8_t*>(bm.bmBits);
  for (int row = 0; row < 2; ++row)
    for (int x = 0; x < 2; ++x) {
      const uint8_t* pixel = bits + row * bm.bmWidthBytes + x * kept.size();
      EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + kept.size()), kept) << row << "," << x;
    }
  // 32-bit pixels now have the usual layout; 16-bit ones keep their masks.
  const platform::GdiObject* object = platform::GdiObjects().Get(bitmap);
  ASSERT_NE(object, nullptr);
  const uint32_t* masks = object->bitmap.masks;
  if (c.bits == 16)
    EXPECT_EQ((std::array<uint32_t, 3>{masks[0], masks[1], masks[2]}),
              (std::array<uint32_t, 3>{c.masks[0], c.masks[1], c.masks[2]}));
  else
    EXPECT_EQ((std::array<uint32_t, 3>{masks[0], masks[1], masks[2]}), (std::array<uint32_t, 3>{0, 0, 0}));
  EXPECT_EQ(DeleteObject(bitmap), TRUE);
}

INSTANTIATE_TEST_SUITE_P(Bitfields, MaskedBitmap, testing::ValuesIn(kMaskCases),
                         [](const testing::TestParamInfo<MaskCase>& info) {
                           return std::string(info.param.name);
                         });

// What the image buttons rely on: a blit of a 5-6-5 image into a 32-bit
// section gives each pixel's colour.
TEST(BitmapLoad, SixteenBitMaskedPixelsBlitToTheirColours) {
  // Red, green, blue, white.
  const std::string path = TempFile("rgb565.bmp");
  ASSERT_TRUE(bmpfix::WriteFile(
      path, bmpfix::Build(bmpfix::Rgb565(4, 1), {}, {{0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF}})));
  HBITMAP image = Load(path);
  ASSERT_NE(image, 0u);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{40, 4, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* pixels = nullptr;
  HBITMAP section = CreateDIBSection(0, &info, DIB_RGB_COLORS, &pixels, 0, 0);
  ASSERT_NE(section, 0u);
  HDC from = CreateCompatibleDC(0), to = CreateCompatibleDC(0);
  HGDIOBJ old_from = SelectObject(from, image), old_to = SelectObject(to, section);
  EXPECT_EQ(BitBlt(to, 0, 0, 4, 1, from, 0, 0, SRCCOPY), TRUE);
  const auto* out = static_cast<const uint32_t*>(pixels);
  EXPECT_EQ(
      (std::array<uint32_t, 4>{out[0] & 0xFFFFFF, out[1] & 0xFFFFFF, out[2] & 0xFFFFFF, out[3] & 0xFFFFFF}),
      (std::array<uint32_t, 4>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
  SelectObject(from, old_from);
  SelectObject(to, old_to);
  DeleteDC(from);
  DeleteDC(to);
  DeleteObject(section);
  DeleteObject(image);
}

// ------------------------------------------------------------- bad input

// A valid 2x2 24-bit file to break in one place.
std::vector<uint8_t> GoodFile() {
  bmpfix::Header h;
  h.width = 2;
  h.height = 2;
  return bmpfix::Build(h, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
}

struct BadCase {
  const char* name;
  std::vector<uint8_t> (*make)();
};

// Valid files with masks to break: 32 bits, red, green and blue bytes after
// a 40-byte header (at 54, 58 and 62); 32 bits with the usual masks and alpha
// in a 124-byte one (at 54 to 66); 5-6-5 after a 40-byte header.
std::vector<uint8_t> GoodMasked40() { return MaskedFile(32, 40, {0xFF, 0xFF00, 0xFF0000, 0}, {1, 2, 3, 4}); }
std::vector<uint8_t> GoodMasked124() {
  return MaskedFile(32, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {1, 2, 3, 4});
}
std::vector<uint8_t> GoodMasked565() {
  return bmpfix::Build(bmpfix::Rgb565(2, 2), {}, {{1, 2, 1, 2}, {1, 2, 1, 2}});
}

std::vector<uint8_t> Patched(size_t at, uint32_t value, int width = 4,
                             std::vector<uint8_t> file = GoodFile()) {
  if (width == 2)
    bmpfix::Put16(file, at, uint16_t(value));
  else
    bmpfix::Put32(file, at, value);
  return file;
}

// Ten bits a channel, the masks after a 40-byte header (at 54, 58 and 62).
std::vector<uint8_t> GoodMasked1010() {
  auto f = Patched(54, 0x3FF, 4, GoodMasked40());
  bmpfix::Put32(f, 58, 0xFFC00);
  bmpfix::Put32(f, 62, 0x3FF00000);
  return f;
}
// A 2x2 RLE8 file: width at 18, height at 22, depth at 28, compression at 30.
std::vector<uint8_t> GoodRle8() {
  const auto stream = bmpfix::RleStream{}.Run(2, 1).EndOfLine().Run(2, 0).EndOfBitmap();
  return bmpfix::BuildRle(2, 2, {0x102030, 0x405060}, stream);
}

const BadCase kBadFiles[] = {
    {"empty", [] { return std::vector<uint8_t>(); }},
    {"only_magic", [] { return std::vector<uint8_t>{'B', 'M'}; }},
    {"file_header_only",
     [] {
       auto f = GoodFile();
       f.resize(14);
       return f;
     }},
    {"headers_cut_short",
     [] {
       auto f = GoodFile();
       f.resize(53);
       return f;
     }},
    {"wrong_magic",
     [] {
       auto f = GoodFile();
       f[1] = 'A';
       return f;
     }},
    {"core_header_at_16_bits",
     [] {
       bmpfix::Header h;
       h.info_size = bmpfix::kCoreInfoSize;
       h.bits = 16;
       return bmpfix::Build(h, {}, {{1, 2}});
     }},
    {"core_header_cut_short",
     [] {
       bmpfix::Header h;
       h.info_size = bmpfix::kCoreInfoSize;
       auto f = bmpfix::Build(h, {}, {{1, 2, 3}});
       f.resize(25);
       return f;
     }},
    {"core_header_of_zero_height", [] { return Patched(14, 12); }},
    {"info_size_past_end", [] { return Patched(14, 0xFFFFFFF0u); }},
    {"zero_width", [] { return Patched(18, 0); }},
    {"negative_width", [] { return Patched(18, uint32_t(-2)); }},
    {"zero_height", [] { return Patched(22, 0); }},
    {"most_negative_height", [] { return Patched(22, 0x80000000u); }},
    {"absurd_size_in_small_file",
     [] {
       auto f = Patched(18, 100000);
       bmpfix::Put32(f, 22, 100000);
       f.resize(100);
       return f;
     }},
    {"absurd_width", [] { return Patched(18, 0x7FFFFFFFu); }},
    {"offset_past_end", [] { return Patched(10, 0x10000); }},
    {"offset_inside_header", [] { return Patched(10, 20); }},
    {"offset_zero", [] { return Patched(10, 0); }},
    {"rle8", [] { return Patched(30, 1); }},
    {"rle4", [] { return Patched(30, 2); }},
    // Run-length data is 8 bits for RLE8 and 4 for RLE4, bottom row first.
    {"rle8_on_4_bits", [] { return Patched(28, 4, 2, GoodRle8()); }},
    {"rle4_on_8_bits", [] { return Patched(30, 2, 4, GoodRle8()); }},
    {"rle8_top_down", [] { return Patched(22, uint32_t(-2), 4, GoodRle8()); }},
    {"rle8_offset_past_end", [] { return Patched(10, uint32_t(GoodRle8().size() + 1), 4, GoodRle8()); }},
    // Masks describe 16 and 32-bit pixels only.
    {"bitfields_on_24_bits", [] { return Patched(30, bmpfix::kBiBitfields); }},
    // A fourth mask after the header would lie over the pixels.
    {"alpha_mask_over_the_pixels", [] { return Patched(30, 6, 4, GoodMasked40()); }},
    {"alpha_bitfields_on_24_bits", [] { return Patched(30, 6); }},
    {"masks_overlap", [] { return Patched(58, 0xFF, 4, GoodMasked124()); }},
    {"alpha_mask_overlaps_blue", [] { return Patched(66, 0xFF, 4, GoodMasked124()); }},
    {"mask_zero", [] { return Patched(62, 0, 4, GoodMasked40()); }},
    {"thirty_two_bit_mask_with_a_gap", [] { return Patched(62, 0xF0F00000, 4, GoodMasked40()); }},
    {"sixteen_bit_mask_past_16_bits", [] { return Patched(54, 0x1F0000, 4, GoodMasked565()); }},
    {"sixteen_bit_mask_with_a_gap", [] { return Patched(58, 0x0660, 4, GoodMasked565()); }},
    // The pixels start where the three masks after the header would be, and
    // would pass for masks.
    {"masks_past_the_header",
     [] {
       bmpfix::Header h;
       h.width = 3;
       h.bits = 32;
       h.compression = bmpfix::kBiBitfields;
       auto f = bmpfix::Build(h, {}, {{0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0}});
       bmpfix::Put32(f, 10, 54);
       f.erase(f.begin() + 54, f.begin() + 66);
       return f;
     }},
    {"masks_cut_off",
     [] {
       auto f = GoodMasked40();
       f.resize(60);
       return f;
     }},
    {"jpeg", [] { return Patched(30, 4); }},
    {"two_bits", [] { return Patched(28, 2, 2); }},
    {"zero_bits", [] { return Patched(28, 0, 2); }},
    {"too_many_colours",
     [] {
       bmpfix::Header h;
       h.bits = 8;
       h.colors_used = 257;
       return bmpfix::Build(h, std::vector<uint32_t>(2), {{0}});
     }},
};

class BadBitmapFile : public testing::TestWithParam<BadCase> {};

TEST_P(BadBitmapFile, IsRefusedBeforeSdlSeesIt) {
  const std::string path = TempFile(std::string("bad_") + GetParam().name + ".bmp");
  ASSERT_TRUE(bmpfix::WriteFile(path, GetParam().make()));
  // SDL sets an error on every failure of its own; a refusal here sets none.
  SDL_ClearError();
  SDL_Surface* surface = platform::LoadBmpSurface(path.c_str());
  EXPECT_EQ(surface, nullptr);
  EXPECT_STREQ(SDL_GetError(), "");
  if (surface) SDL_FreeSurface(surface);
  EXPECT_EQ(Load(path), 0u);
}

INSTANTIATE_TEST_SUITE_P(Malformed, BadBitmapFile, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// Cursors and icons come from SDL's decoder, which reads only what a file
// holds as it is: the files that need decoding load as bitmaps but are no
// cursor, and SDL is never asked.
TEST(BitmapLoad, SdlSeesOnlyFilesStoredAsItReadsThem) {
  bmpfix::Header core;
  core.info_size = bmpfix::kCoreInfoSize;
  bmpfix::Header short_table;
  short_table.bits = 8;
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool sdl;
  } files[] = {
      {"24 bits", GoodFile(), true},
      {"masks on whole bytes", GoodMasked124(), true},
      {"5-6-5", GoodMasked565(), true},
      {"RLE8", GoodRle8(), false},
      {"core header", bmpfix::Build(core, {}, {{1, 2, 3}}), false},
      {"ten-bit masks", GoodMasked1010(), false},
      {"alpha bitfields",
       bmpfix::Encode(bmpfix::Pattern(2, 2), {32, 40, bmpfix::kBiAlphaBitfields, "BGRA", true}), false},
      {"a short colour table", bmpfix::Build(short_table, {0x102030}, {{0}}), false},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const std::string path = TempFile("sdl.bmp");
    ASSERT_TRUE(bmpfix::WriteFile(path, file.bytes));
    HBITMAP bitmap = Load(path);
    EXPECT_NE(bitmap, 0u);
    DeleteObject(bitmap);
    SDL_ClearError();
    SDL_Surface* surface = platform::LoadBmpSurface(path.c_str());
    EXPECT_EQ(surface != nullptr, file.sdl);
    if (!file.sdl) {
      EXPECT_STREQ(SDL_GetError(), "");
    }
    if (surface) SDL_FreeSurface(surface);
  }
}

TEST(BitmapLoad, AbsentFileLoadsNothing) {
  EXPECT_EQ(platform::LoadBmpSurface(TempFile("no_such_file.bmp").c_str()), nullptr);
  EXPECT_EQ(platform::LoadBmpSurface(nullptr), nullptr);
  EXPECT_EQ(Load(TempFile("no_such_file.bmp")), 0u);
  EXPECT_EQ(Load(testing::TempDir()), 0u);  // a directory
}

TEST(BitmapLoad, TheUnbrokenFilesLoad) {
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } files[] = {{"24 bits", GoodFile()},
               {"masks after 40 bytes", GoodMasked40()},
               {"masks in 124 bytes", GoodMasked124()},
               {"5-6-5", GoodMasked565()},
               {"RLE8", GoodRle8()},
               {"a mask across two bytes", Patched(62, 0x07F80000, 4, GoodMasked40())},
               {"ten-bit masks", GoodMasked1010()},
               // The table stops at the pixels; the other 254 entries are black.
               {"a colour table short of its 256 entries", [] {
                  bmpfix::Header h;
                  h.bits = 8;
                  return bmpfix::Build(h, std::vector<uint32_t>(2), {{0}});
                }()}};
  for (const auto& file : files) {
    const std::string path = TempFile("good.bmp");
    ASSERT_TRUE(bmpfix::WriteFile(path, file.bytes));
    HBITMAP bitmap = Load(path);
    EXPECT_NE(bitmap, 0u) << file.name;
    DeleteObject(bitmap);
  }
}

}  // namespace
