// The handle tables every platform object lives in: pointers that stay put
// while the table grows, handles that miss once their object is gone or
// when they name another kind, and a table that refuses to overflow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal.h"
#include "platform/win32.h"

namespace {

using StringTable = platform::HandleTable<std::string, platform::kGdiHandle>;

TEST(HandleTable, APointerStaysValidWhileThousandsAreAdded) {
  StringTable table;
  const uint32_t first = table.Add("first");
  std::string* held = table.Get(first);
  ASSERT_NE(held, nullptr);
  std::vector<uint32_t> more;
  for (int i = 0; i < 5000; ++i) more.push_back(table.Add(std::to_string(i)));
  EXPECT_EQ(table.Get(first), held) << "the object did not move";
  EXPECT_EQ(*held, "first");
  EXPECT_EQ(*table.Get(more[4321]), "4321");
}

TEST(HandleTable, RemovedAndForeignHandlesMiss) {
  StringTable table;
  const uint32_t a = table.Add("a");
  ASSERT_TRUE(table.Remove(a));
  const uint32_t b = table.Add("b");
  EXPECT_NE(a, b) << "the freed slot comes back under a new generation";
  EXPECT_EQ(table.Get(a), nullptr);
  EXPECT_FALSE(table.Remove(a));
  EXPECT_EQ(*table.Get(b), "b");
  const uint32_t other_kind = (b & 0x0FFFFFFFu) | (uint32_t(platform::kWindowHandle) << 28);
  EXPECT_EQ(table.Get(other_kind), nullptr);
  EXPECT_EQ(table.Get(0), nullptr);
}

TEST(HandleTable, AFullTableRefusesWithZero) {
  StringTable table;
  for (size_t i = 0; i < StringTable::kMaxSlots; ++i) ASSERT_NE(table.Add(""), 0u) << i;
  EXPECT_EQ(table.Add("one too many"), 0u);
}

// The GDI table in use: a bitmap's record read through a pointer taken
// before thousands of palettes were made, as a blit holds its source while
// the stock objects it falls back on are created.
TEST(HandleTable, GdiObjectsKeepTheirPlaceAsOthersAreMade) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, 0, 0);
  ASSERT_NE(bitmap, 0u);
  const platform::GdiObject* held = platform::GdiObjects().Get(bitmap);
  ASSERT_NE(held, nullptr);
  LOGPALETTE one{0x300, 1, {{1, 2, 3, 0}}};
  std::vector<HPALETTE> palettes;
  for (int i = 0; i < 3000; ++i) palettes.push_back(CreatePalette(&one));
  EXPECT_EQ(platform::GdiObjects().Get(bitmap), held);
  EXPECT_EQ(held->bitmap.width, 3);
  EXPECT_EQ(held->bitmap.pixels.data(), bits) << "the pixels CreateDIBSection handed out are still the bitmap's";
  for (HPALETTE p : palettes) EXPECT_TRUE(DeleteObject(p));
  EXPECT_TRUE(DeleteObject(bitmap));
}

}  // namespace
