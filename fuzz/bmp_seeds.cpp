// bmp_seeds OUTDIR: writes a seed corpus of small BMP files, one per depth,
// header, compression and layout the loader accepts, plus a few it must
// refuse.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = std::string(argv[1]) + "/";
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  int n = 0;
  auto write = [&](const std::vector<uint8_t>& bytes) {
    return bmpfix::WriteFile(dir + "seed" + std::to_string(n++) + ".bmp", bytes);
  };
  bool ok = true;
  // Every depth, both row orders, the three usual information headers.
  for (uint16_t bits : {1, 4, 8, 16, 24, 32})
    for (int32_t height : {3, -2})
      for (uint32_t info : {40u, 108u, 124u}) {
        bmpfix::Header h;
        h.width = 5;
        h.height = height;
        h.bits = bits;
        h.info_size = info;
        const int colors = bits <= 8 ? 1 << bits : 0;
        std::vector<std::vector<uint8_t>> rows;
        for (int r = 0; r < (height < 0 ? -height : height); ++r)
          rows.push_back(std::vector<uint8_t>(bmpfix::Stride(5, bits), uint8_t(bits <= 8 ? 1 : 0x5A + r)));
        ok = write(bmpfix::Build(h, std::vector<uint32_t>(size_t(colors), 0x00808080u), rows)) && ok;
      }
  // Files cut short in their pixels, each row order, with a table and
  // without: what they hold loads, the rest is black.
  for (uint16_t bits : {8, 24, 32})
    for (int32_t height : {3, -3}) {
      bmpfix::Header h;
      h.width = 3;
      h.height = height;
      h.bits = bits;
      std::vector<std::vector<uint8_t>> rows(3, std::vector<uint8_t>(bmpfix::Stride(3, bits), 0x21));
      std::vector<uint8_t> file =
          bmpfix::Build(h, std::vector<uint32_t>(bits <= 8 ? 4 : 0, 0x00405060u), rows);
      file.resize(file.size() - bmpfix::Stride(3, bits) - 1);
      ok = write(file) && ok;
    }
  // 32-bit channel masks in other orders, with and without an alpha mask.
  const bmpfix::Image image = bmpfix::Pattern(3, 2);
  for (uint32_t info : {40u, 108u, 124u})
    for (const char* order : {"BGRA", "RGBA", "ARGB"})
      for (bool top_down : {false, true})
        ok = write(bmpfix::Encode(image, {32, info, bmpfix::kBiBitfields, order, info > 40, top_down})) && ok;
  // 16-bit masks: 5-6-5 after a 40-byte header, 1-5-5-5 in a 124-byte one.
  for (uint32_t info : {40u, 124u}) {
    bmpfix::Header h = bmpfix::Rgb565(3, -2);
    if (info == 124) {
      h.info_size = info;
      h.masks = {0x7C00, 0x03E0, 0x001F, 0x8000};
    }
    const std::vector<std::vector<uint8_t>> rows = {{0x1F, 0x00, 0xE0, 0x07, 0x00, 0xF8},
                                                    {0xFF, 0xFF, 0x00, 0x00, 0x34, 0x12}};
    ok = write(bmpfix::Build(h, {}, rows)) && ok;
  }
  // Run-length files: runs, absolute runs of odd and even length (padded),
  // a delta, ends of line and of bitmap; one whose stream stops early; one
  // whose runs overflow their rows.
  const std::vector<uint32_t> table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  for (bool four : {false, true}) {
    bmpfix::RleStream full{four};
    full.Run(3, four ? 0x12 : 1).Absolute({2, 3, 4}).EndOfLine();
    full.Delta(2, 1).Run(2, four ? 0x44 : 4).EndOfLine();
    full.Absolute({4, 3, 2, 1, 0}).EndOfBitmap();
    ok = write(bmpfix::BuildRle(7, 4, table, full)) && ok;
    bmpfix::RleStream cut{four};
    cut.Run(5, four ? 0x31 : 3).EndOfLine().Absolute({1, 2, 3});
    ok = write(bmpfix::BuildRle(5, 3, table, cut)) && ok;
    bmpfix::RleStream over{four};
    over.Run(9, 2).Absolute({1, 2, 3, 4, 1, 2, 3}).EndOfLine().Run(255, 4).EndOfBitmap();
    ok = write(bmpfix::BuildRle(4, 2, table, over)) && ok;
  }
  // The OS/2 core header at each of its depths.
  for (uint16_t bits : {1, 4, 8, 24}) {
    bmpfix::Header core;
    core.info_size = bmpfix::kCoreInfoSize;
    core.width = 3;
    core.height = 2;
    core.bits = bits;
    const std::vector<uint32_t> colors(bits <= 8 ? size_t(1) << bits : 0, 0x00336699u);
    ok = write(bmpfix::Build(core, colors, {{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99},
                                            {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x01}})) &&
         ok;
  }
  // 32-bit masks that are not whole bytes: 10-10-10 after a 40-byte header,
  // 2-10-10-10 with alpha in a 124-byte one; alpha masks as
  // BI_ALPHABITFIELDS after a 40-byte header, at 32 and at 16 bits (4-4-4-4).
  struct Masked {
    uint16_t bits;
    uint32_t info_size;
    uint32_t compression;
    std::array<uint32_t, 4> masks;
  };
  const Masked masked[] = {
      {32, 40, bmpfix::kBiBitfields, {0x3FF00000, 0x000FFC00, 0x000003FF, 0}},
      {32, 124, bmpfix::kBiBitfields, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}},
      {32, 40, bmpfix::kBiAlphaBitfields, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}},
      {16, 40, bmpfix::kBiAlphaBitfields, {0x0F00, 0x00F0, 0x000F, 0xF000}},
  };
  for (const Masked& m : masked) {
    bmpfix::Header h;
    h.width = 96 / m.bits;  // the 12 bytes of the row below
    h.height = 2;
    h.bits = m.bits;
    h.info_size = m.info_size;
    h.compression = m.compression;
    h.masks = m.masks;
    const std::vector<uint8_t> row = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFF, 0x00, 0x80, 0x7F};
    ok = write(bmpfix::Build(h, {}, {row, row})) && ok;
  }
  // An 8-bit colour table that stops at the pixels, well before 256 entries.
  bmpfix::Header short_table;
  short_table.width = 4;
  short_table.bits = 8;
  ok = write(bmpfix::Build(short_table, {0x102030, 0x405060}, {{0, 1, 2, 255}})) && ok;
  // A few the reader refuses: run-length data stored top row first, or at
  // a depth it does not fit, and a mask with a gap.
  const std::vector<uint8_t> top_down_rle = [&table] {
    auto f = bmpfix::BuildRle(2, 2, table, bmpfix::RleStream{}.Run(2, 1).EndOfBitmap());
    bmpfix::Put32(f, 22, uint32_t(-2));
    return f;
  }();
  bmpfix::Header rle24;
  rle24.compression = bmpfix::kBiRle8;
  bmpfix::Header gap;
  gap.bits = 32;
  gap.compression = bmpfix::kBiBitfields;
  gap.masks = {0x00FF0F00, 0x0000F000, 0x000000FF, 0};
  ok = write(top_down_rle) && write(bmpfix::Build(rle24, {}, {{0, 1, 2}})) &&
       write(bmpfix::Build(gap, {}, {{1, 2, 3, 4}})) && ok;
  return ok ? 0 : 1;
}
