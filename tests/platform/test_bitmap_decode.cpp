// LoadImageA on BMP files whose pixels are compressed or laid out another
// way: run-length (RLE8, RLE4), the OS/2 core header, channel masks of any
// width (BI_BITFIELDS, BI_ALPHABITFIELDS) and colour tables that stop short.
// Each file is seen as a caller sees it (GetObjectA, GetDIBColorTable, a
// BitBlt into a 32-bit DIB section) and compared with pixels known in
// advance; files that ImageMagick writes are checked the same way.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "bmp_fixture.h"
#include "image_tools.h"
#include "platform/win32.h"

namespace {

using Colors = std::vector<uint32_t>;               // 0x00RRGGBB
using Picture = std::vector<std::vector<uint32_t>>;  // 0x00RRGGBB, top row first

constexpr uint32_t kBlack = 0x000000;

std::string TempFile(const std::string& name) { return bmpfix::Track(testing::TempDir() + "bitmap_decode_" + name); }

HBITMAP LoadBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = TempFile(name);
  EXPECT_TRUE(bmpfix::WriteFile(path, bytes));
  return HBITMAP(
      LoadImageA(0, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_LOADTRANSPARENT | LR_CREATEDIBSECTION));
}

// What a caller learns of a bitmap through the platform's calls.
struct Seen {
  int width = 0, height = 0, bits = 0;
  Colors table;     // GetDIBColorTable on a memory DC holding it
  Picture picture;  // BitBlt into a 32-bit section
  std::vector<uint8_t> bytes;  // the pixels as GetObjectA's bmBits holds them
};

Seen See(HBITMAP bitmap) {
  Seen seen;
  BITMAP bm{};
  if (GetObjectA(bitmap, sizeof bm, &bm) != int(sizeof bm)) {
    ADD_FAILURE() << "no bitmap";
    return seen;
  }
  seen.width = bm.bmWidth;
  seen.height = bm.bmHeight;
  seen.bits = bm.bmBitsPixel;
  const auto* bits = static_cast<const uint8_t*>(bm.bmBits);
  seen.bytes.assign(bits, bits + size_t(bm.bmWidthBytes) * size_t(bm.bmHeight));

  HDC from = CreateCompatibleDC(0), to = CreateCompatibleDC(0);
  HGDIOBJ old_from = SelectObject(from, bitmap);
  RGBQUAD quads[256];
  const UINT count = GetDIBColorTable(from, 0, 256, quads);
  for (UINT i = 0; i < count; ++i)
    seen.table.push_back(uint32_t(quads[i].rgbRed) << 16 | uint32_t(quads[i].rgbGreen) << 8 | quads[i].rgbBlue);

  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{40, bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* pixels = nullptr;
  HBITMAP section = CreateDIBSection(0, &info, DIB_RGB_COLORS, &pixels, 0, 0);
  HGDIOBJ old_to = SelectObject(to, section);
  EXPECT_EQ(BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY), TRUE);
  const auto* out = static_cast<const uint32_t*>(pixels);
  for (int y = 0; out && y < bm.bmHeight; ++y) {
    seen.picture.emplace_back();
    for (int x = 0; x < bm.bmWidth; ++x) seen.picture.back().push_back(out[size_t(y) * bm.bmWidth + x] & 0xFFFFFF);
  }
  SelectObject(from, old_from);
  SelectObject(to, old_to);
  DeleteDC(from);
  DeleteDC(to);
  DeleteObject(section);
  return seen;
}

Seen LoadAndSee(const std::string& name, const std::vector<uint8_t>& bytes) {
  HBITMAP bitmap = LoadBytes(name, bytes);
  if (!bitmap) {
    ADD_FAILURE() << name << " did not load";
    return Seen();
  }
  Seen seen = See(bitmap);
  EXPECT_EQ(DeleteObject(bitmap), TRUE);
  return seen;
}

// A picture from text, top row first: a digit is that entry of the table,
// '-' black.
Picture FromText(const std::vector<std::string>& lines, const Colors& table) {
  Picture picture;
  for (const std::string& line : lines) {
    picture.emplace_back();
    for (char c : line) picture.back().push_back(c == '-' ? kBlack : table.at(size_t(c - '0')));
  }
  return picture;
}

// ----------------------------------------------------------- run-length

// Five colours, none of them black: pixels a stream never sets show black
// only if the decoder makes them so.
const Colors kTable = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

struct RleCase {
  const char* name;
  int width, height;
  bmpfix::RleStream stream;
  std::vector<std::string> expected;  // top row first
  size_t cut = 0;                     // bytes taken off the stream's end
};

// gtest names a failing case by this.
void PrintTo(const RleCase& c, std::ostream* os) { *os << c.name; }

using S = bmpfix::RleStream;

const RleCase kRle8Cases[] = {
    {"runs_and_ends_of_line", 6, 3,
     S{}.Run(2, 1).Run(4, 2).EndOfLine().Run(6, 3).EndOfLine().Run(1, 4).Run(5, 0).EndOfLine().EndOfBitmap(),
     {"400000", "333333", "112222"}},
    // Three indices take three bytes and a pad byte, four take four.
    {"absolute_runs_odd_and_even", 6, 3,
     S{}.Absolute({1, 2, 3}).Absolute({4, 0, 1}).EndOfLine().Absolute({0, 1, 2, 3}).Run(2, 4).EndOfLine().Run(6, 1)
         .EndOfBitmap(),
     {"111111", "012344", "123401"}},
    {"delta_skips_pixels_and_rows", 6, 3,
     S{}.Run(1, 1).Delta(3, 1).Run(2, 2).EndOfLine().Run(6, 3).EndOfBitmap(), {"333333", "----22", "1-----"}},
    {"end_of_line_early", 6, 3, S{}.Run(2, 1).EndOfLine().Run(3, 2).EndOfLine().EndOfLine().EndOfBitmap(),
     {"------", "222---", "11----"}},
    {"end_of_bitmap_early", 6, 3, S{}.Run(6, 1).EndOfLine().Run(2, 2).EndOfBitmap(), {"------", "22----", "111111"}},
    {"stream_without_its_end", 6, 3, S{}.Run(6, 1).EndOfLine().Run(3, 2).EndOfLine().Run(6, 3).EndOfBitmap(),
     {"------", "222---", "111111"}, 4},
    {"stream_cut_inside_an_absolute_run", 6, 2, S{}.Run(6, 1).EndOfLine().Absolute({1, 2, 3, 4, 0}),
     {"123---", "111111"}, 3},
    {"runs_past_the_end_of_their_row", 6, 3,
     S{}.Run(8, 1).EndOfLine().Run(2, 2).Absolute({3, 4, 3, 4, 3}).EndOfLine().Run(255, 4).EndOfLine().EndOfBitmap(),
     {"444444", "223434", "111111"}},
    {"delta_past_the_top_row", 6, 3, S{}.Run(6, 1).Delta(0, 5).Run(6, 2).EndOfBitmap(),
     {"------", "------", "111111"}},
    {"delta_past_the_end_of_its_row", 6, 2, S{}.Run(2, 1).Delta(200, 0).Run(3, 2).EndOfLine().Run(6, 3).EndOfBitmap(),
     {"333333", "11----"}},
    // The table gains black as entry 5; indices past that read black too.
    {"indices_past_the_table", 6, 1, S{}.Run(2, 9).Run(2, 5).Run(2, 1).EndOfBitmap(), {"----11"}},
    {"empty_stream", 3, 2, S{}, {"---", "---"}},
};

// RLE4 runs alternate the two halves of their byte, high half first; an
// absolute run of n indices fills (n + 1) / 2 bytes, padded to an even count.
const RleCase kRle4Cases[] = {
    {"runs_alternate_halves", 7, 2, S{true}.Run(7, 0x12).EndOfLine().Run(3, 0x34).Run(4, 0x40).EndOfBitmap(),
     {"3434040", "1212121"}},
    {"absolute_runs_padded_by_their_bytes", 7, 3,
     S{true}.Absolute({1, 2, 3}).Absolute({4, 0, 1, 2}).EndOfLine().Absolute({3, 2, 1, 0, 4}).Run(2, 0x11)
         .EndOfLine().Absolute({4, 4, 4, 4, 4, 4}).Run(1, 0x20).EndOfBitmap(),
     {"4444442", "3210411", "1234012"}},
    {"delta_and_runs_past_the_row", 7, 2, S{true}.Run(1, 0x10).Delta(5, 1).Run(2, 0x22).EndOfBitmap(),
     {"------2", "1------"}},
    {"stream_cut_inside_an_absolute_run", 7, 2, S{true}.Run(7, 0x33).EndOfLine().Absolute({1, 2, 3, 4, 0}),
     {"1234---", "3333333"}, 2},
};

class RunLength : public testing::TestWithParam<RleCase> {};

TEST_P(RunLength, DecodesToAPaletteBitmapOfItsDepth) {
  const RleCase& c = GetParam();
  std::vector<uint8_t> file = bmpfix::BuildRle(c.width, c.height, kTable, c.stream);
  file.resize(file.size() - c.cut);
  const Seen seen = LoadAndSee(std::string("rle_") + c.name + ".bmp", file);
  EXPECT_EQ(seen.bits, c.stream.four ? 4 : 8);
  EXPECT_EQ(seen.width, c.width);
  EXPECT_EQ(seen.height, c.height);
  Colors table = kTable;
  table.push_back(kBlack);
  EXPECT_EQ(seen.table, table) << "the file's colours, and black for what the stream leaves out";
  EXPECT_EQ(seen.picture, FromText(c.expected, kTable));
}

INSTANTIATE_TEST_SUITE_P(Rle8, RunLength, testing::ValuesIn(kRle8Cases),
                         [](const testing::TestParamInfo<RleCase>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Rle4, RunLength, testing::ValuesIn(kRle4Cases),
                         [](const testing::TestParamInfo<RleCase>& info) { return std::string(info.param.name); });

// The index that paints what the stream leaves out: the table's own black
// if it has one, else a black entry added, else (a full table) the darkest.
TEST(RunLengthBlack, IsTheTablesBlackOrAnAddedOneOrTheDarkest) {
  const S stream = S{true}.Run(1, 0x11).EndOfBitmap();  // 2x1: pixel 1 is never set
  Colors with_black = {0xFFFFFF, 0x00FF00, 0x000000, 0x0000FF};
  Colors full(16, 0xC0C0C0);
  full[1] = 0xFF0000;
  full[9] = 0x201010;  // the darkest
  const struct {
    const char* name;
    Colors table;
    Colors seen_table;
    uint8_t left_out;  // the index the second pixel holds
  } cases[] = {
      {"its own black", with_black, with_black, 2},
      {"a black entry added", {0xFFFFFF, 0x00FF00}, {0xFFFFFF, 0x00FF00, 0x000000}, 2},
      {"the darkest of a full table", full, full, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Seen seen = LoadAndSee("black.bmp", bmpfix::BuildRle(2, 1, c.table, stream));
    EXPECT_EQ(seen.table, c.seen_table);
    ASSERT_FALSE(seen.bytes.empty());
    EXPECT_EQ(seen.bytes[0], 0x10 | c.left_out);
    EXPECT_EQ(seen.picture, (Picture{{c.table[1], c.seen_table[c.left_out]}}));
  }
}

// A run-length file may describe more pixels than it holds bytes, up to
// 64 MiB of bitmap; beyond that it is refused, not allocated.
TEST(RunLengthSize, IsCappedAt64MiBOfBitmap) {
  const S stream = S{}.Run(3, 1).EndOfBitmap();
  HBITMAP largest = LoadBytes("largest.bmp", bmpfix::BuildRle(8192, 8192, kTable, stream));
  ASSERT_NE(largest, 0u);
  BITMAP bm{};
  ASSERT_NE(GetObjectA(largest, sizeof bm, &bm), 0);
  EXPECT_EQ(size_t(bm.bmWidthBytes) * size_t(bm.bmHeight), size_t(64) << 20);
  const auto* bits = static_cast<const uint8_t*>(bm.bmBits);
  EXPECT_EQ(bits[0], 1);
  EXPECT_EQ(bits[3], 5) << "the black entry added to the table";
  EXPECT_EQ(bits[size_t(64 << 20) - 1], 5);
  DeleteObject(largest);
  EXPECT_EQ(LoadBytes("too_large.bmp", bmpfix::BuildRle(8192, 8193, kTable, stream)), 0u);
  EXPECT_EQ(LoadBytes("far_too_large.bmp", bmpfix::BuildRle(65536, 65536, kTable, stream)), 0u);
}

// ------------------------------------------------------- the core header

// Two rows of three pixels at each depth of the core header, its colour
// table of 3-byte entries: a table read 4 bytes an entry gives other colours.
TEST(CoreHeader, LoadsEveryDepthWithItsThreeByteTable) {
  const Colors table16 = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x123456, 0x654321, 0xABCDEF,
                          0xFEDCBA, 0x0F1E2D, 0x3C4B5A, 0x695A4B, 0x8796A5, 0xB4C3D2, 0xE1F00F, 0x777777};
  Colors table256;
  for (uint32_t i = 0; i < 256; ++i) table256.push_back((i * 0x010305u) & 0xFFFFFF);
  const struct {
    uint16_t bits;
    Colors table;
    std::vector<std::vector<uint8_t>> rows;  // bottom row first
    Picture expected;                        // top row first
  } cases[] = {
      {1, {0xFF8000, 0x0080FF}, {{0xA0}, {0x40}}, {{0xFF8000, 0x0080FF, 0xFF8000}, {0x0080FF, 0xFF8000, 0x0080FF}}},
      {4, table16, {{0x1F, 0x70}, {0xE5, 0xA0}}, {{table16[14], table16[5], table16[10]},
                                                   {table16[1], table16[15], table16[7]}}},
      {8, table256, {{3, 200, 255}, {0, 128, 77}}, {{table256[0], table256[128], table256[77]},
                                                     {table256[3], table256[200], table256[255]}}},
      {24, {}, {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09}, {0xF1, 0xF2, 0xF3, 0xE1, 0xE2, 0xE3, 0xD1,
                                                                       0xD2, 0xD3}},
       {{0xF3F2F1, 0xE3E2E1, 0xD3D2D1}, {0x030201, 0x060504, 0x090807}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    bmpfix::Header h;
    h.info_size = bmpfix::kCoreInfoSize;
    h.width = 3;
    h.height = 2;
    h.bits = c.bits;
    const Seen seen = LoadAndSee("core.bmp", bmpfix::Build(h, c.table, c.rows));
    EXPECT_EQ(seen.bits, c.bits);
    EXPECT_EQ(seen.width, 3);
    EXPECT_EQ(seen.height, 2);
    EXPECT_EQ(seen.table, c.table);
    EXPECT_EQ(seen.picture, c.expected);
  }
}

// ---------------------------------------------------------- colour tables

// A table that stops at the pixels before the entries the header states:
// the missing entries, and the pixels that use them, are black.
TEST(ShortColourTable, MissingEntriesAreBlack) {
  const struct {
    const char* name;
    uint32_t info_size;
    uint16_t bits;
    uint32_t colors_used;
    std::vector<uint8_t> row;
    size_t table_size;
  } cases[] = {
      {"8 bits, no count", 40, 8, 0, {0, 1, 2, 200}, 256},
      {"8 bits, a count of 16", 40, 8, 16, {0, 1, 2, 15}, 16},
      {"4 bits, no count", 40, 4, 0, {0x01, 0x2F}, 16},
      {"core header, 8 bits", bmpfix::kCoreInfoSize, 8, 0, {0, 1, 2, 200}, 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bmpfix::Header h;
    h.info_size = c.info_size;
    h.width = 4;
    h.bits = c.bits;
    h.colors_used = c.colors_used;
    const Seen seen = LoadAndSee("short_table.bmp", bmpfix::Build(h, {0x102030, 0x405060}, {c.row}));
    Colors table(c.table_size, kBlack);
    table[0] = 0x102030;
    table[1] = 0x405060;
    EXPECT_EQ(seen.table, table);
    EXPECT_EQ(seen.picture, (Picture{{0x102030, 0x405060, kBlack, kBlack}}));
  }
}

// ------------------------------------------------------------- cut files

// A file that stops in its pixels: the rows and pixels it holds are read,
// the rest is black, whichever order its rows are stored in.
TEST(CutFile, ShowsWhatItHoldsAndBlackForTheRest) {
  const uint32_t a = 0x102030, b = 0x405060, c = 0x708090;
  const struct {
    const char* name;
    int32_t height;  // negative: top row first
    uint16_t bits;
    std::vector<std::vector<uint8_t>> rows;  // as stored
    size_t cut;                              // bytes of pixels left
    Picture expected;                        // top row first
  } cases[] = {
      // Bottom row first: the bottom row is whole, the next has one pixel.
      {"24 bits, bottom up", 3, 24, {{0x30, 0x20, 0x10, 0x60, 0x50, 0x40}, {0x90, 0x80, 0x70, 0x30, 0x20, 0x10}, {}},
       8 + 3, {{kBlack, kBlack}, {c, kBlack}, {a, b}}},
      {"24 bits, top down", -3, 24, {{0x30, 0x20, 0x10, 0x60, 0x50, 0x40}, {0x90, 0x80, 0x70, 0x30, 0x20, 0x10}, {}},
       8 + 3, {{a, b}, {c, kBlack}, {kBlack, kBlack}}},
      // Half a pixel is no pixel.
      {"32 bits, a pixel cut in two", 1, 32, {{0x30, 0x20, 0x10, 0, 0x60, 0x50, 0x40, 0}}, 6, {{a, kBlack}}},
      // A palette image's missing pixels are black, not its first colour.
      {"8 bits", 2, 8, {{1, 2}, {2, 1}}, 4 + 1, {{c, kBlack}, {b, c}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    bmpfix::Header h;
    h.width = 2;
    h.height = k.height;
    h.bits = k.bits;
    const Colors table = k.bits <= 8 ? Colors{0xFFFFFF, b, c} : Colors{};
    std::vector<uint8_t> file = bmpfix::Build(h, table, k.rows);
    const size_t pixels_at = file.size() - bmpfix::Stride(2, k.bits) * size_t(std::abs(k.height));
    file.resize(pixels_at + k.cut);
    const Seen seen = LoadAndSee("cut.bmp", file);
    EXPECT_EQ(seen.picture, k.expected);
  }
}

// ------------------------------------------------------------ channel masks

struct MaskCase {
  const char* name;
  uint16_t bits;
  uint32_t info_size;
  uint32_t compression;
  std::array<uint32_t, 4> masks;
  std::vector<std::array<uint32_t, 4>> pixels;  // red, green, blue, alpha as the masks hold them
  std::vector<std::array<uint8_t, 4>> bytes;    // the bitmap's 32-bit pixels: blue, green, red, alpha
  Picture expected;                             // one row
};

// Each channel v of n bits becomes v * 255 / (2^n - 1), rounded.
const MaskCase kMaskCases[] = {
    // 2 -> 0 (0.50), 3 -> 1 (0.75), 512 -> 128 (127.6), 1020 -> 254 (254.25), 1021 -> 255 (254.50)
    {"ten_bits_after_40_bytes", 32, 40, bmpfix::kBiBitfields, {0x3FF00000, 0x000FFC00, 0x000003FF, 0},
     {{1023, 0, 512, 3}, {2, 3, 1020, 0}, {1021, 514, 1019, 1}},
     {{128, 0, 255, 0}, {254, 1, 0, 0}, {254, 128, 255, 0}},
     {{0xFF0080, 0x0001FE, 0xFF80FE}}},
    {"ten_bits_and_two_of_alpha_in_124_bytes", 32, 124, bmpfix::kBiBitfields,
     {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
     {{0, 0, 0, 0}, {1023, 1023, 1023, 1}, {4, 512, 2, 2}, {0, 0, 1023, 3}},
     {{0, 0, 0, 0}, {255, 255, 255, 85}, {0, 128, 1, 170}, {255, 0, 0, 255}},
     {{0x000000, 0xFFFFFF, 0x018000, 0x0000FF}}},
    // 2048 of 4095 -> 128 (127.53)
    {"twelve_bits_of_red", 32, 40, bmpfix::kBiBitfields, {0xFFF00000, 0x000FFC00, 0x000003FF, 0},
     {{2048, 1023, 0, 0}, {4095, 0, 1023, 0}},
     {{0, 255, 128, 0}, {255, 0, 255, 0}},
     {{0x80FF00, 0xFF00FF}}},
    // 16 of 31 -> 132 (131.6), 32 of 63 -> 130 (129.5)
    {"five_six_five_in_32_bits", 32, 56, bmpfix::kBiBitfields, {0xF800, 0x07E0, 0x001F, 0},
     {{16, 32, 31, 0}, {31, 63, 1, 0}},
     {{255, 130, 132, 0}, {8, 255, 255, 0}},
     {{0x8482FF, 0xFFFF08}}},
    {"alpha_bitfields_after_40_bytes", 32, 40, bmpfix::kBiAlphaBitfields,
     {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}, {{0x11, 0x22, 0x33, 0x44}, {0xFF, 0x80, 0x00, 0x7F}},
     {{0x33, 0x22, 0x11, 0x44}, {0x00, 0x80, 0xFF, 0x7F}},
     {{0x112233, 0xFF8000}}},
    {"alpha_bitfields_in_56_bytes", 32, 56, bmpfix::kBiAlphaBitfields, {0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000},
     {{1023, 512, 0, 2}}, {{0, 128, 255, 170}}, {{0xFF8000}}},
    // 16 bits keep their masks; the blit scales them.
    {"four_four_four_four_alpha_bitfields", 16, 40, bmpfix::kBiAlphaBitfields, {0x0F00, 0x00F0, 0x000F, 0xF000},
     {{15, 8, 1, 3}, {0, 4, 10, 15}}, {}, {{0xFF8811, 0x0044AA}}},
    {"six_five_five", 16, 124, bmpfix::kBiBitfields, {0xFC00, 0x03E0, 0x001F, 0},
     {{32, 16, 31, 0}, {63, 0, 1, 0}}, {}, {{0x8284FF, 0xFF0008}}},
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class AnyMasks : public testing::TestWithParam<MaskCase> {};

TEST_P(AnyMasks, ScaleEachChannelToAByte) {
  const MaskCase& c = GetParam();
  bmpfix::Header h;
  h.width = int32_t(c.pixels.size());
  h.bits = c.bits;
  h.info_size = c.info_size;
  h.compression = c.compression;
  h.masks = c.masks;
  std::vector<uint8_t> row;
  for (const auto& p : c.pixels) {
    bmpfix::Append32(row, bmpfix::Pack(p, c.masks));
    if (c.bits == 16) row.resize(row.size() - 2);
  }
  const Seen seen = LoadAndSee(std::string("masks_") + c.name + ".bmp", bmpfix::Build(h, {}, {row}));
  EXPECT_EQ(seen.bits, c.bits);
  if (c.bits == 32) {
    ASSERT_EQ(seen.bytes.size(), 4 * c.bytes.size());
    for (size_t i = 0; i < c.bytes.size(); ++i)
      EXPECT_EQ((std::array<uint8_t, 4>{seen.bytes[4 * i], seen.bytes[4 * i + 1], seen.bytes[4 * i + 2],
                                        seen.bytes[4 * i + 3]}),
                c.bytes[i])
          << "pixel " << i;
  }
  EXPECT_EQ(seen.picture, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Bitfields, AnyMasks, testing::ValuesIn(kMaskCases),
                         [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------- files ImageMagick writes

// A picture as raw RGB bytes, top row first, the way convert reads them.
std::string WriteRaw(const Picture& picture) {
  std::vector<uint8_t> raw;
  for (const auto& row : picture)
    for (uint32_t c : row) raw.insert(raw.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  const std::string path = TempFile("picture.rgb");
  EXPECT_TRUE(bmpfix::WriteFile(path, raw));
  return path;
}

// Colours that differ in each channel for every band up to 255.
uint32_t BandColour(int band) {
  return uint32_t((band * 37) & 0xFF) << 16 | uint32_t((band * 91) & 0xFF) << 8 | uint32_t((band * 13 + 7) & 0xFF);
}

// Stripes whose runs are longer than 255 pixels and shorter than 3, in
// twice `colors` colours; 301 pixels a row leaves rows padded.
Picture Stripes(int colors) {
  Picture picture;
  for (int y = 0; y < 5; ++y) {
    picture.emplace_back();
    for (int x = 0; x < 301; ++x) {
      const int band = x < 260 ? y : (x * 7 + y * 3) / (x % 3 + 1);
      picture.back().push_back(BandColour(band % colors + colors * (y % 2)));
    }
  }
  return picture;
}

TEST(ImageMagickFiles, LoadAsTheyWereWritten) {
  if (!imagetools::HaveConvert())
    GTEST_SKIP() << "ImageMagick's convert is not installed (scripts/setup.sh --tests installs it)";
  const struct {
    const char* name;
    int colors;
    std::string output;  // convert's arguments that choose the file's form
    uint32_t info_size;
    uint16_t bits;
    uint32_t compression;
  } cases[] = {
      {"RLE8", 40, "-type Palette -compress RLE BMP3:", 40, 8, bmpfix::kBiRle8},
      {"RLE8 of a few colours", 5, "-type Palette -compress RLE BMP3:", 40, 8, bmpfix::kBiRle8},
      {"OS/2, 24 bits", 40, "-type TrueColor BMP2:", bmpfix::kCoreInfoSize, 24, 0},
      {"OS/2, 8 bits", 40, "-type Palette BMP2:", bmpfix::kCoreInfoSize, 8, 0},
      {"OS/2, 4 bits", 5, "-type Palette BMP2:", bmpfix::kCoreInfoSize, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture picture = Stripes(c.colors);
    const std::string path = TempFile("magick.bmp");
    std::remove(path.c_str());
    ASSERT_TRUE(imagetools::Shell("convert -size 301x5 -depth 8 'rgb:" + WriteRaw(picture) + "' " + c.output + "'" +
                                  path + "'"));
    const std::vector<uint8_t> file = imagetools::ReadAll(path);
    ASSERT_GE(file.size(), 26u);
    // The header convert is known to write, so that the case covers its kind.
    const bool core = c.info_size == bmpfix::kCoreInfoSize;
    EXPECT_EQ(imagetools::Field(file, 14, 4), c.info_size);
    EXPECT_EQ(imagetools::Field(file, core ? 24 : 28, 2), c.bits);
    if (!core) {
      EXPECT_EQ(imagetools::Field(file, 30, 4), c.compression);
    }
    const Seen seen = LoadAndSee("magick_copy.bmp", file);
    EXPECT_EQ(seen.bits, c.bits);
    EXPECT_EQ(seen.picture, picture);
  }
}

}  // namespace
