// Texture slots from BMP files: the header probe, the red/blue exchange and
// what GL holds after a load: texels, parameters, unpack state, names.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bmp_fixture.h"
#include "gl_context.h"
#include "image_tools.h"
#include "internal.h"

namespace {

using namespace lumicore;

// Files go under gtest's temp directory with a "texture_" prefix, and each path is passed through
// bmpfix::Track before it is returned.
std::string TempFile(const std::string& name) { return bmpfix::Track(testing::TempDir() + "texture_" + name); }

// A failed write is only a non-fatal expectation, so the test carries on and the loader then sees
// an absent or partial file.
std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = TempFile(name);
  EXPECT_TRUE(bmpfix::WriteFile(path, bytes));
  return path;
}

// Builds a BMP whose pixels all hold the same bytes. A negative height gives |height| rows stored
// top row first. Depths of 8 bits or less get a zeroed palette of 2^bits entries: 256 for 8 bits,
// 2 for 1 bit.
std::vector<uint8_t> Solid(int width, int height, uint16_t bits, std::vector<uint8_t> pixel) {
  bmpfix::Header h;
  h.width = width;
  h.height = height;
  h.bits = bits;
  std::vector<std::vector<uint8_t>> rows;
  for (int r = 0; r < (height < 0 ? -height : height); ++r) {
    std::vector<uint8_t> row;
    for (int x = 0; x < width; ++x) row.insert(row.end(), pixel.begin(), pixel.end());
    rows.push_back(row);
  }
  return bmpfix::Build(h, bits <= 8 ? std::vector<uint32_t>(size_t(1) << bits) : std::vector<uint32_t>{}, rows);
}

// ------------------------------------------------------------ depth probe

struct DepthCase {
  const char* name;
  std::vector<uint8_t> bytes;
  int depth;
};

// A one-row file with the given header size and depth, whose only row is the bytes {1, 2, 3, 4}.
std::vector<uint8_t> WithInfoSize(uint32_t info_size, uint16_t bits) {
  bmpfix::Header h;
  h.info_size = info_size;
  h.bits = bits;
  return bmpfix::Build(h, {}, {{1, 2, 3, 4}});
}

TEST(GetBmpDepth, ReadsTheDepthFieldOrGivesZero) {
  std::vector<uint8_t> wrong_magic = Solid(1, 1, 24, {1, 2, 3});
  // Breaks the "BM" signature in its first byte.
  wrong_magic[0] = 'M';
  std::vector<uint8_t> core = Solid(1, 1, 24, {1, 2, 3});
  // Offset 14 holds the info header size; 12 is the core header's size, and the probe reads no
  // depth from that header.
  bmpfix::Put32(core, 14, 12);
  std::vector<uint8_t> odd_depth = Solid(1, 1, 24, {1, 2, 3});
  // Offset 28 holds the bit depth, and the probe returns 7 unchanged.
  bmpfix::Put16(odd_depth, 28, 7);
  const std::vector<uint8_t> good = Solid(1, 1, 24, {1, 2, 3});
  // The truncated files mark how much the probe needs: 14 bytes is the file header alone, 53 is
  // one byte short of the 14 + 40 header bytes, and 54 bytes (headers, no pixels) already yields
  // 24.
  const DepthCase cases[] = {
      {"24", good, 24},
      {"32", Solid(2, 2, 32, {1, 2, 3, 4}), 32},
      {"8", Solid(2, 2, 8, {1}), 8},
      {"1", Solid(8, 1, 1, {0}), 1},
      {"info108", WithInfoSize(108, 32), 32},
      {"info124", WithInfoSize(124, 24), 24},
      {"bitfields124", bmpfix::Encode(bmpfix::Pattern(2, 2), {32, 124, bmpfix::kBiBitfields, "RGBA", true}),
       32},
      {"bitfields40", bmpfix::Encode(bmpfix::Pattern(2, 2), {32, 40, bmpfix::kBiBitfields, "BGRA"}), 32},
      {"odd_depth", odd_depth, 7},  // whatever the field holds
      {"wrong_magic", wrong_magic, 0},
      {"core_header", core, 0},
      {"empty", {}, 0},
      {"magic_only", {'B', 'M'}, 0},
      {"file_header_only", std::vector<uint8_t>(good.begin(), good.begin() + 14), 0},
      {"headers_cut_short", std::vector<uint8_t>(good.begin(), good.begin() + 53), 0},
      {"headers_only", std::vector<uint8_t>(good.begin(), good.begin() + 54), 24},
  };
  // Each case gets a file of its own name.
  for (const DepthCase& c : cases) EXPECT_EQ(GetBmpDepth(Write(std::string(c.name) + ".bmp", c.bytes).c_str()), c.depth) << c.name;
  // A missing file and a null path both give 0.
  EXPECT_EQ(GetBmpDepth(TempFile("absent.bmp").c_str()), 0);
  EXPECT_EQ(GetBmpDepth(nullptr), 0);
}

TEST(SwapRGB, ExchangesFirstAndThirdBytesOfEachPixelOnly) {
  std::vector<uint8_t> data = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xAA};
  // The count is in 3-byte pixels. Passing 2 swaps bytes 0/2 and 3/5, so {0x10, 0x20, 0x30}
  // becomes {0x30, 0x20, 0x10} and the seventh byte 0xAA is left alone. The second call, with 1,
  // swaps back only the first pixel.
  SwapRGB(data.data(), 2);
  EXPECT_EQ(data, (std::vector<uint8_t>{0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0xAA}));
  SwapRGB(data.data(), 1);
  EXPECT_EQ(data, (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x60, 0x50, 0x40, 0xAA}));
}

// ----------------------------------------------------------- GL uploads

class Texture : public testgl::GLTest {
 protected:
  void SetUp() override {
    testgl::GLTest::SetUp();
    // Slots belong to the previous context; start each test from scratch.
    for (GLuint& id : TextureID2) id = 0;
    // The loader gives each new texture the filters held in GL_MIN_FILTER and GL_MAG_FILTER (the
    // NEAREST test below shows this), so each test starts from linear.
    GL_MIN_FILTER = GL_LINEAR;
    GL_MAG_FILTER = GL_LINEAR;
  }
  void TearDown() override {
    // Puts the filters back to linear after tests that change them.
    GL_MIN_FILTER = GL_LINEAR;
    GL_MAG_FILTER = GL_LINEAR;
  }

  // Reads a level-0 parameter of the texture bound to GL_TEXTURE_2D.
  static GLint Level0(GLenum name) {
    GLint v = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &v);
    return v;
  }
  // Reads a parameter of the bound texture, such as its filters or wrapping.
  static GLint Param(GLenum name) {
    GLint v = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
    return v;
  }
  static GLint Int(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
  }
  // Level-0 texels as tightly packed bytes of `format`.
  static std::vector<uint8_t> Texels(GLenum format, int components) {
    // The buffer is sized width * height * components. Pack alignment 1 keeps rows unpadded: a
    // 5-wide RGB row is 15 bytes, which the default alignment of 4 would pad to 16, overrunning
    // the buffer.
    std::vector<uint8_t> out(size_t(Level0(GL_TEXTURE_WIDTH)) * Level0(GL_TEXTURE_HEIGHT) * components);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data());
    return out;
  }
};

// A width x 2 image whose bottom row (first in the file) and top row differ
// in every pixel.
std::vector<std::vector<uint8_t>> TwoRows(int width, int bytes_per_pixel) {
  std::vector<std::vector<uint8_t>> rows(2);
  // Byte b of pixel x in row r is 0x10 * (b + 1) + 0x40 * r + x. For example, row 1, pixel 2, byte
  // 0 is 0x10 + 0x40 + 2 = 0x52.
  for (int r = 0; r < 2; ++r)
    for (int x = 0; x < width; ++x)
      for (int b = 0; b < bytes_per_pixel; ++b) rows[r].push_back(uint8_t(0x10 * (b + 1) + 0x40 * r + x));
  return rows;
}

TEST_F(Texture, TwentyFourBitTexelsAreRedGreenBlueAtAnyWidth) {
  // Widths 1 to 4 give 24-bit rows of 3, 6, 9 and 12 bytes, which the file pads by 1, 2, 3 and 0
  // bytes to a multiple of 4; widths 5 and 6 repeat the first two paddings.
  for (int width : {1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(width);
    bmpfix::Header h;
    h.width = width;
    h.height = 2;
    const auto rows = TwoRows(width, 3);
    TextureLoadID(Write("rgb.bmp", bmpfix::Build(h, {}, rows)).c_str(), 7);
    ASSERT_EQ(Level0(GL_TEXTURE_WIDTH), width);
    ASSERT_EQ(Level0(GL_TEXTURE_HEIGHT), 2);
    const auto texels = Texels(GL_RGB, 3);
    // Texel row 0 is the file's first row, the image's bottom.
    for (int r = 0; r < 2; ++r)
      for (int x = 0; x < width; ++x) {
        const uint8_t* file = &rows[r][3 * x];
        const uint8_t* tex = &texels[3 * (r * width + x)];
        // The file stores blue, green, red, so texel red is file byte 2 and texel blue is file
        // byte 0.
        EXPECT_EQ(tex[0], file[2]) << r << "," << x;
        EXPECT_EQ(tex[1], file[1]) << r << "," << x;
        EXPECT_EQ(tex[2], file[0]) << r << "," << x;
      }
  }
}

TEST_F(Texture, BlueGreenRedPixelBecomesARedGreenBlueTexel) {
  TextureLoadID(Write("bgr.bmp", Solid(4, 4, 24, {0x10, 0x20, 0x30})).c_str(), 0);
  const auto texels = Texels(GL_RGB, 3);
  // Four by four texels of three bytes each makes 48.
  ASSERT_EQ(texels.size(), 48u);
  for (size_t i = 0; i < texels.size(); i += 3) {
    EXPECT_EQ(texels[i], 0x30);
    EXPECT_EQ(texels[i + 1], 0x20);
    EXPECT_EQ(texels[i + 2], 0x10);
  }
  EXPECT_EQ(Level0(GL_TEXTURE_INTERNAL_FORMAT), 3);  // three components, as requested
}

TEST_F(Texture, AFileCutInItsPixelsGivesWhatItHoldsAndBlackAbove) {
  auto cut = Solid(4, 4, 24, {0x10, 0x20, 0x30});
  // Two of its four rows (the bottom ones, stored first) and a pixel more.
  cut.resize(cut.size() - 2 * 12 + 3 - 12);
  TextureLoadID(Write("cut.bmp", cut).c_str(), 0);
  const auto texels = Texels(GL_RGB, 3);
  ASSERT_EQ(texels.size(), 48u);
  for (int i = 0; i < 16; ++i) {
    // Texels 0 to 4 come from the file, and every texel after them reads zero.
    const bool held = i < 4 + 1;
    // Only red and blue are checked, the two bytes the exchange moves.
    EXPECT_EQ(texels[size_t(i) * 3], held ? 0x30 : 0) << "texel " << i;
    EXPECT_EQ(texels[size_t(i) * 3 + 2], held ? 0x10 : 0) << "texel " << i;
  }
}

TEST_F(Texture, ThirtyTwoBitTexelsTakeTheFourthByteAsAlpha) {
  // Alpha values of zero, about half and full must each pass through unchanged.
  for (uint8_t alpha : {uint8_t(0), uint8_t(0x7F), uint8_t(0xFF)}) {
    SCOPED_TRACE(int(alpha));
    bmpfix::Header h;
    h.width = 3;
    h.height = 2;
    h.bits = 32;
    auto rows = TwoRows(3, 4);
    for (auto& row : rows)
      for (size_t i = 3; i < row.size(); i += 4) row[i] = alpha;
    TextureLoadID(Write("bgra.bmp", bmpfix::Build(h, {}, rows)).c_str(), 8);
    // A 32-bit file is uploaded as RGBA, while a 24-bit one reports 3.
    EXPECT_EQ(Level0(GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    const auto texels = Texels(GL_RGBA, 4);
    ASSERT_EQ(texels.size(), 24u);
    for (int r = 0; r < 2; ++r)
      for (int x = 0; x < 3; ++x) {
        const uint8_t* file = &rows[r][4 * x];
        const uint8_t* tex = &texels[4 * (r * 3 + x)];
        EXPECT_EQ((std::array<uint8_t, 4>{tex[0], tex[1], tex[2], tex[3]}),
                  (std::array<uint8_t, 4>{file[2], file[1], file[0], alpha}));
      }
  }
}

// A 32-bit file whose masks are not whole bytes is a 32-bit file: its
// texels are its channels scaled to bytes, v * 255 / 1023 rounded for ten
// bits, alpha from a two-bit alpha mask (v * 85), or 0 without one.
TEST_F(Texture, ThirtyTwoBitFileWithTenBitMasksGivesScaledTexels) {
  // Red, green, blue and alpha as the masks hold them, bottom row first.
  const std::array<uint32_t, 4> pixels[2][3] = {
      {{1023, 0, 512, 3}, {2, 3, 1020, 0}, {1021, 514, 1019, 1}},
      {{0, 1023, 4, 2}, {513, 1022, 1, 3}, {1023, 1023, 1023, 0}},
  };
  // 2 -> 0 (0.50), 3 -> 1 (0.75), 4 -> 1 (1.00), 512 -> 128 (127.6), 513 -> 128 (127.9),
  // 514 -> 128 (128.1), 1019 -> 254 (254.0), 1020 -> 254 (254.3), 1021 -> 255 (254.5)
  const std::array<uint8_t, 3> rgb[2][3] = {
      {{255, 0, 128}, {0, 1, 254}, {255, 128, 254}},
      {{0, 255, 1}, {128, 255, 0}, {255, 255, 255}},
  };
  // One file has no alpha mask; the other takes its top two bits as alpha.
  const struct {
    const char* name;
    uint32_t info_size;
    std::array<uint32_t, 4> masks;
  } files[] = {
      {"10-10-10 after a 40-byte header", 40, {0x3FF00000, 0x000FFC00, 0x000003FF, 0}},
      {"2-10-10-10 in a 124-byte header", 124, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    bmpfix::Header h;
    h.width = 3;
    h.height = 2;
    h.bits = 32;
    h.info_size = f.info_size;
    h.compression = bmpfix::kBiBitfields;
    h.masks = f.masks;
    std::vector<std::vector<uint8_t>> rows(2);
    for (int r = 0; r < 2; ++r)
      for (const auto& p : pixels[r]) bmpfix::Append32(rows[size_t(r)], bmpfix::Pack(p, f.masks));
    TextureLoadID(Write("ten_bits.bmp", bmpfix::Build(h, {}, rows)).c_str(), 11);
    EXPECT_EQ(Level0(GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    const auto texels = Texels(GL_RGBA, 4);
    ASSERT_EQ(texels.size(), 24u);
    for (int r = 0; r < 2; ++r)
      for (int x = 0; x < 3; ++x) {
        const uint8_t* t = &texels[size_t(4 * (r * 3 + x))];
        // Two alpha bits scale by 85, so 1 gives 85, 2 gives 170 and 3 gives 255. With a zero
        // alpha mask every alpha must read 0.
        const uint8_t alpha = f.masks[3] ? uint8_t(85 * pixels[r][x][3]) : 0;
        EXPECT_EQ((std::array<uint8_t, 4>{t[0], t[1], t[2], t[3]}),
                  (std::array<uint8_t, 4>{rgb[r][x][0], rgb[r][x][1], rgb[r][x][2], alpha}))
            << r << "," << x;
      }
  }
}

TEST_F(Texture, TopDownFilePutsItsBottomRowAtTexelRowZero) {
  bmpfix::Header h;
  h.width = 2;
  // A negative height marks the file as stored top row first.
  h.height = -2;
  const auto rows = TwoRows(2, 3);
  TextureLoadID(Write("topdown.bmp", bmpfix::Build(h, {}, rows)).c_str(), 9);
  const auto texels = Texels(GL_RGB, 3);
  ASSERT_EQ(texels.size(), 12u);
  // The file's last row is the image's bottom one.
  EXPECT_EQ(texels[0], rows[1][2]);
  EXPECT_EQ(texels[6], rows[0][2]);
}

// ------------------------------------------------ one image, every encoding

// What GL should hold for an image: RGBA texels, row 0 the image's bottom
// row; without alpha (24-bit files) every alpha reads 255.
std::vector<uint8_t> ExpectedTexels(const bmpfix::Image& image, bool alpha) {
  std::vector<uint8_t> out;
  // The image's rows are kept top row first, so y runs from height - 1 down to put the bottom row
  // first, as GL stores it.
  for (int y = image.height - 1; y >= 0; --y)
    for (int x = 0; x < image.width; ++x) {
      const auto& p = image.At(x, y);
      out.insert(out.end(), {p[0], p[1], p[2], alpha ? p[3] : uint8_t(255)});
    }
  return out;
}

struct EncodingCase {
  const char* name;
  bmpfix::Encoding encoding;
};

using bmpfix::kBiBitfields;
using bmpfix::kBiRgb;

// Each is also tried with its rows stored top row first.
const EncodingCase kEncodings[] = {
    {"24 bits, 40-byte header", {24, 40}},
    {"24 bits, 108-byte header", {24, 108}},
    {"24 bits, 124-byte header", {24, 124}},
    {"32 bits, 40-byte header", {32, 40}},
    {"32 bits, 108-byte header", {32, 108}},
    {"32 bits, 124-byte header", {32, 124}},
    {"masks BGRA after a 40-byte header", {32, 40, kBiBitfields, "BGRA"}},
    {"masks RGBA after a 40-byte header", {32, 40, kBiBitfields, "RGBA"}},
    {"masks ARGB in a 108-byte header, alpha mask", {32, 108, kBiBitfields, "ARGB", true}},
    {"masks ABGR in a 108-byte header, no alpha mask", {32, 108, kBiBitfields, "ABGR", false}},
    {"masks GBAR in a 124-byte header, alpha mask", {32, 124, kBiBitfields, "GBAR", true}},
    // GIMP's export of an image with alpha (A8R8G8B8) and without
    // (X8R8G8B8): a 124-byte header in sRGB, BI_BITFIELDS, the masks
    // 0x00FF0000, 0x0000FF00, 0x000000FF and 0xFF000000 or 0 for alpha.
    {"GIMP's A8R8G8B8", {32, 124, kBiBitfields, "BGRA", true, false, bmpfix::kSrgbSpace}},
    {"GIMP's X8R8G8B8", {32, 124, kBiBitfields, "BGRA", false, false, bmpfix::kSrgbSpace}},
};

class EncodedTexture : public Texture {
 protected:
  // The texels of a file loaded into a slot of its own.
  std::vector<uint8_t> Load(const std::string& path) {
    // Each load takes the next free slot and must leave that slot's texture bound.
    TextureLoadID(path.c_str(), slot_);
    EXPECT_EQ(TextureID2[slot_], GLuint(Int(GL_TEXTURE_BINDING_2D)));
    ++slot_;
    return Texels(GL_RGBA, 4);
  }
  // The plain files of the image: 40-byte header, BI_RGB, bottom row first.
  void LoadPlainFiles() {
    plain24_ = Load(Write("plain24.bmp", bmpfix::Encode(image_, {24})));
    plain32_ = Load(Write("plain32.bmp", bmpfix::Encode(image_, {32})));
    // The two reference loads are first checked against the image itself, so the encodings below
    // are compared with known-correct texels.
    ASSERT_EQ(plain24_, ExpectedTexels(image_, false));
    ASSERT_EQ(plain32_, ExpectedTexels(image_, true));
  }
  // Any depth other than 24 picks the 32-bit reference.
  const std::vector<uint8_t>& Plain(int bits) const { return bits == 24 ? plain24_ : plain32_; }

  // Five pixels a row leaves 24-bit rows padded.
  const bmpfix::Image image_ = bmpfix::Pattern(5, 3);

 private:
  std::vector<uint8_t> plain24_, plain32_;
  // Slots start at 20. The 2 reference loads plus 13 encodings in two row orders use slots 20 to
  // 47.
  int slot_ = 20;
};

// Each encoding is written both bottom row first and top row first, and each must yield the plain
// file of the same depth.
TEST_F(EncodedTexture, EveryEncodingGivesThePlainFilesTexels) {
  LoadPlainFiles();
  for (const EncodingCase& c : kEncodings)
    for (bool top_down : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (top_down ? ", top row first" : ", bottom row first"));
      bmpfix::Encoding e = c.encoding;
      e.top_down = top_down;
      EXPECT_EQ(Load(Write("encoded.bmp", bmpfix::Encode(image_, e))), Plain(e.bits));
    }
}

// ------------------------------------------- files that real tools write

using imagetools::Field;
using imagetools::PythonWithPil;
using imagetools::ReadAll;
using imagetools::Shell;

// A file a tool wrote, with the header it is known to write, so that each
// case covers the encoding it names.
struct ToolCase {
  const char* name;
  std::string output;  // the tool's arguments that choose the file's form
  // The header fields the tool is expected to write: bit depth at offset 28, info size at offset
  // 14 and compression at offset 30.
  uint16_t bits;
  uint32_t info_size;
  uint32_t compression;
};

class ToolTexture : public EncodedTexture {
 protected:
  // The image as raw RGBA bytes, top row first, as both tools read it.
  std::string WriteRaw() {
    // Flattens image_.rgba into the byte stream that both tools read as 5x3 RGBA.
    std::vector<uint8_t> raw;
    for (const auto& p : image_.rgba) raw.insert(raw.end(), p.begin(), p.end());
    return Write("image.rgba", raw);
  }
  // Loads what the tool wrote at `path` and compares it with the plain file.
  void Check(const ToolCase& c, const std::string& path) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = ReadAll(path);
    // 54 bytes is the 14-byte file header plus the 40-byte info header, the least that holds the
    // fields read next.
    ASSERT_GE(file.size(), 54u) << "the tool wrote no file";
    EXPECT_EQ(Field(file, 14, 4), c.info_size);
    EXPECT_EQ(Field(file, 28, 2), c.bits);
    EXPECT_EQ(Field(file, 30, 4), c.compression);
    // Besides the header checks, the texels must match the plain file of the same depth.
    EXPECT_EQ(Load(path), Plain(c.bits));
  }
};

TEST_F(ToolTexture, ImageMagickFilesGiveThePlainFilesTexels) {
  if (!imagetools::HaveConvert())
    GTEST_SKIP() << "ImageMagick's convert is not installed (scripts/setup.sh --tests installs it)";
  LoadPlainFiles();
  // convert reads the raw file as 5 by 3 pixels at 8 bits per channel; each case appends its own
  // format options and output path.
  const std::string input = "convert -size 5x3 -depth 8 'rgba:" + WriteRaw() + "' ";
  const ToolCase cases[] = {
      {"BMP3: 24 bits", "-alpha off -type TrueColor BMP3:", 24, 40, kBiRgb},
      {"BMP3: 32 bits", "-type TrueColorAlpha -define bmp3:alpha=true BMP3:", 32, 40, kBiRgb},
      {"BMP: 24 bits", "-alpha off -type TrueColor BMP:", 24, 124, kBiRgb},
      {"BMP: 32 bits", "-type TrueColorAlpha BMP:", 32, 124, kBiBitfields},
      {"bmp4 32 bits", "-type TrueColorAlpha -define bmp:format=bmp4 BMP:", 32, 124, kBiBitfields},
  };
  for (const ToolCase& c : cases) {
    // The old output is removed first, so a failed convert cannot leave the previous case's file
    // behind to be checked.
    const std::string path = TempFile("magick.bmp");
    std::remove(path.c_str());
    // Paths are single-quoted inside the shell command.
    ASSERT_TRUE(Shell(input + c.output + "'" + path + "'")) << c.name;
    Check(c, path);
  }
}

TEST_F(ToolTexture, PilFilesGiveThePlainFilesTexels) {
  const std::string python = PythonWithPil();
  if (python.empty())
    GTEST_SKIP() << "Python's PIL is not installed (python3-pil; scripts/setup.sh --tests installs it)";
  LoadPlainFiles();
  // The script saves the image converted to RGB to its second argument, and the image as RGBA to
  // its third.
  const std::string script = Write("pil_save.py", [] {
    const std::string text =
        "import sys\n"
        "from PIL import Image\n"
        "image = Image.frombytes('RGBA', (5, 3), open(sys.argv[1], 'rb').read())\n"
        "image.convert('RGB').save(sys.argv[2], 'BMP')\n"
        "image.save(sys.argv[3], 'BMP')\n";
    return std::vector<uint8_t>(text.begin(), text.end());
  }());
  const std::string rgb = TempFile("pil24.bmp"), rgba = TempFile("pil32.bmp");
  ASSERT_TRUE(Shell(python + " '" + script + "' '" + WriteRaw() + "' '" + rgb + "' '" + rgba + "'"));
  // Both PIL files are expected to have a 40-byte header and BI_RGB, one at 24 bits and one at 32.
  Check({"PIL RGB", "", 24, 40, kBiRgb}, rgb);
  Check({"PIL RGBA", "", 32, 40, kBiRgb}, rgba);
}

TEST_F(Texture, LoadLeavesTexturingUnpackStateFiltersAndWrapping) {
  // Sets non-default unpack state and nearest filters before the load.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 9);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 2);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 3);
  GL_MAG_FILTER = GL_NEAREST;
  GL_MIN_FILTER = GL_NEAREST;
  // Slot 500 is the last one in the table; a test below shows that slot 501 is ignored.
  TextureLoadID(Write("state.bmp", Solid(2, 2, 24, {1, 2, 3})).c_str(), 500);
  EXPECT_NE(TextureID2[500], 0u);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(GLuint(Int(GL_TEXTURE_BINDING_2D)), TextureID2[500]);
  // The load leaves unpack state at GL's defaults (alignment 4, the rest 0), not at the values set
  // above.
  EXPECT_EQ(Int(GL_UNPACK_ALIGNMENT), 4);
  EXPECT_EQ(Int(GL_UNPACK_ROW_LENGTH), 0);
  EXPECT_EQ(Int(GL_UNPACK_SKIP_ROWS), 0);
  EXPECT_EQ(Int(GL_UNPACK_SKIP_PIXELS), 0);
  // The filters come from the two variables, and wrapping is GL_REPEAT in both directions.
  EXPECT_EQ(Param(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
  EXPECT_EQ(Param(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_EQ(Param(GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(Param(GL_TEXTURE_WRAP_T), GL_REPEAT);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Texture, MipmappingFilterBuildsEveryLevel) {
  // A mipmapping min filter makes the loader build the whole chain; a 4x4 image gives levels of
  // width 4, 2 and 1.
  GL_MIN_FILTER = GL_LINEAR_MIPMAP_LINEAR;
  for (uint16_t bits : {uint16_t(24), uint16_t(32)}) {
    SCOPED_TRACE(bits);
    const std::vector<uint8_t> pixel = bits == 24 ? std::vector<uint8_t>{0x10, 0x20, 0x30}
                                                  : std::vector<uint8_t>{0x10, 0x20, 0x30, 0x40};
    TextureLoadID(Write("mip.bmp", Solid(4, 4, bits, pixel)).c_str(), 3);
    EXPECT_EQ(Param(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    for (int level = 0; level <= 2; ++level) {
      GLint w = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
      EXPECT_EQ(w, 4 >> level) << "level " << level;
    }
    std::vector<uint8_t> smallest(4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 2, GL_RGBA, GL_UNSIGNED_BYTE, smallest.data());
    // Averaging identical texels keeps the colour, so the 1x1 level still reads red 0x30 and blue
    // 0x10.
    EXPECT_EQ(smallest[0], 0x30);
    EXPECT_EQ(smallest[2], 0x10);
  }
  // Without a mipmapping filter only level 0 exists.
  GL_MIN_FILTER = GL_LINEAR;
  TextureLoadID(Write("nomip.bmp", Solid(4, 4, 24, {1, 2, 3})).c_str(), 4);
  GLint w = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &w);
  // A width of 0 means level 1 was never specified.
  EXPECT_EQ(w, 0);
}

TEST_F(Texture, FilesWithoutAnUploadableImageStillGetATextureName) {
  auto rle = Solid(4, 4, 8, {1});
  // Offset 30 is the compression field, and 1 marks this 8-bit file as run-length encoded.
  bmpfix::Put32(rle, 30, 1);
  bmpfix::Header core;
  // A 24-bit file that carries the core header size.
  core.info_size = bmpfix::kCoreInfoSize;
  core.width = 4;
  core.height = 4;
  const auto core24 = bmpfix::Build(core, {}, std::vector<std::vector<uint8_t>>(4, std::vector<uint8_t>(12, 0x5A)));
  const auto rle4 = bmpfix::BuildRle(4, 4, {0x102030, 0x405060}, bmpfix::RleStream(true).Run(16, 0x01));
  auto absurd = Solid(1, 1, 24, {1, 2, 3});
  // Offsets 18 and 22 hold the width and height, set here to 100000 by 100000, with the file cut
  // to 100 bytes.
  bmpfix::Put32(absurd, 18, 100000);
  bmpfix::Put32(absurd, 22, 100000);
  absurd.resize(100);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"palette8", Solid(4, 4, 8, {1})},
      {"sixteen", Solid(4, 4, 16, {1, 2})},
      {"sixteen_with_masks",
       bmpfix::Build(bmpfix::Rgb565(4, 4), {},
                     std::vector<std::vector<uint8_t>>(4, std::vector<uint8_t>(8, 0x5A)))},
      {"rle", rle},
      {"rle4", rle4},
      // The depth probe reads no depth from the core header.
      {"core_header_24_bits", core24},
      {"absurd", absurd},
      {"empty", {}},
  };
  int slot = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextureLoadID(Write(std::string(c.name) + ".bmp", c.bytes).c_str(), slot);
    // Every one of these files still gets a texture name that is bound and enabled with GL_REPEAT
    // wrapping, but no level-0 image.
    EXPECT_NE(TextureID2[slot], 0u);
    EXPECT_EQ(GLuint(Int(GL_TEXTURE_BINDING_2D)), TextureID2[slot]);
    EXPECT_EQ(Level0(GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(Param(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    ++slot;
  }
  // A file that does not exist is handled the same way.
  TextureLoadID(TempFile("absent.bmp").c_str(), slot);
  EXPECT_NE(TextureID2[slot], 0u);
  EXPECT_EQ(Level0(GL_TEXTURE_WIDTH), 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Texture, SlotsOutsideTheTableAreIgnored) {
  const std::string path = Write("slot.bmp", Solid(2, 2, 24, {1, 2, 3}));
  TextureLoadID(path.c_str(), 1);
  const GLuint bound = TextureID2[1];
  // Negative slots and slots past 500 create nothing and bind nothing, so slot 1's texture stays
  // bound.
  for (int slot : {-1, 501, 100000, -100000}) {
    TextureLoadID(path.c_str(), slot);
    TextureSelectID(slot);
    EXPECT_EQ(GLuint(Int(GL_TEXTURE_BINDING_2D)), bound) << slot;
  }
  // No texture was created for them.
  for (GLuint name = bound + 1; name < bound + 8; ++name) EXPECT_FALSE(glIsTexture(name)) << name;
}

TEST_F(Texture, SelectBindsTheSlotsTextureOrZero) {
  TextureLoadID(Write("a.bmp", Solid(2, 2, 24, {1, 2, 3})).c_str(), 0);
  TextureLoadID(Write("b.bmp", Solid(2, 2, 24, {4, 5, 6})).c_str(), 500);
  // Texturing is turned off first so that the check at the end can tell whether selecting turns it
  // on.
  glDisable(GL_TEXTURE_2D);
  // Slot 42 was never loaded and SetUp zeroed the table, so selecting it binds 0. Selecting slot 0
  // again afterwards rebinds its texture.
  const struct {
    int slot;
    GLuint name;
  } cases[] = {{0, TextureID2[0]}, {500, TextureID2[500]}, {42, 0}, {0, TextureID2[0]}};
  for (const auto& c : cases) {
    TextureSelectID(c.slot);
    EXPECT_EQ(GLuint(Int(GL_TEXTURE_BINDING_2D)), c.name) << c.slot;
  }
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));  // selecting does not enable
}

TEST_F(Texture, SecondLoadIntoASlotDeletesTheTextureItReplaces) {
  const std::string path = Write("twice.bmp", Solid(2, 2, 24, {1, 2, 3}));
  TextureLoadID(path.c_str(), 5);
  const GLuint first = TextureID2[5];
  ASSERT_TRUE(glIsTexture(first));
  TextureLoadID(path.c_str(), 5);
  EXPECT_NE(TextureID2[5], first);
  // The name that was replaced is no longer a texture.
  EXPECT_FALSE(glIsTexture(first));
  EXPECT_TRUE(glIsTexture(TextureID2[5]));
}

TEST_F(Texture, TheSystemBitmapIsReleasedAfterUpload) {
  // Counts the bitmap-kind objects in the platform's GDI object table.
  auto count_bitmaps = [] {
    int n = 0;
    platform::GdiObjects().ForEach([&](uint32_t, const platform::GdiObject& o) {
      if (o.kind == platform::GdiKind::Bitmap) ++n;
    });
    return n;
  };
  const int before = count_bitmaps();
  TextureLoadID(Write("release24.bmp", Solid(2, 2, 24, {1, 2, 3})).c_str(), 1);
  // A 24-bit load and an 8-bit one, which gets no image, must both leave the bitmap count where it
  // started.
  TextureLoadID(Write("release8.bmp", Solid(2, 2, 8, {1})).c_str(), 2);
  EXPECT_EQ(count_bitmaps(), before);
}

}  // namespace
