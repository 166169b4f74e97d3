// BMP files on disk: read whole and bounded for the loader, the depth probe's
// first bytes, and SDL surfaces for cursors and icons. Every header goes
// through the one reader before anything is decoded or allocated from it.
#include <cerrno>
#include <cstdio>

#include "bmp_header.h"
#include "internal.h"

namespace platform {
namespace {

// Files larger than this are not textures, button images or cursors.
constexpr long kMaxFileBytes = 256L << 20;

bool SdlReadsAsIs(const BmpHeader& h) {
  if (h.color_bytes != 4 || h.colors_in_file != h.colors) return false;
  if (h.compression == BI_RGB) return true;
  if (h.compression != BI_BITFIELDS) return false;
  return h.bits == 16 || MasksOnWholeBytes(h.masks);
}

}  // namespace

bool ReadBmpFile(const char* path, std::vector<uint8_t>& data) {
  data.clear();
  if (!path) return Fail(ERROR_INVALID_PARAMETER);
  FILE* file = std::fopen(path, "rb");
  if (!file) return FailFromErrno(errno);
  bool ok = false;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    if (size > 0 && size <= kMaxFileBytes && std::fseek(file, 0, SEEK_SET) == 0) {
      data.resize(size_t(size));
      ok = std::fread(data.data(), 1, data.size(), file) == data.size();
    }
  }
  std::fclose(file);
  // Empty, too large to be an image, or cut short while read.
  if (!ok) return Fail(ERROR_INVALID_DATA, "the file is empty, too large for an image or cut short");
  return true;
}

// SDL's decoder trusts the header: it allocates width x height pixels before
// reading any and has no notion of a file that ends early, so it sees only
// files the one reader has taken, and of those only the ones whose every
// part is there as SDL reads it: a Windows information header, uncompressed
// rows, a whole colour table, 32-bit masks on whole bytes. Its surface
// follows SDL's conventions (top row first, an all-zero fourth byte read as
// opaque), which suit a cursor.
SDL_Surface* LoadBmpSurface(const char* path) {
  std::vector<uint8_t> data;
  BmpHeader header;
  if (!ReadBmpFile(path, data)) return nullptr;
  if (!ParseBmpHeader(data.data(), data.size(), header)) return Fail(ERROR_INVALID_DATA, kNotABmp);
  // Kinds SDL's decoder does not read as bitmaps do are no cursors.
  if (!SdlReadsAsIs(header)) return Fail(ERROR_INVALID_DATA, kNotABmp);
  SDL_RWops* stream = SDL_RWFromConstMem(data.data(), int(data.size()));
  if (!stream) return Fail(ERROR_NOT_ENOUGH_MEMORY, SDL_GetError());
  SDL_Surface* surface = SDL_LoadBMP_RW(stream, 1);
  return surface ? surface : Fail(ERROR_INVALID_DATA, SDL_GetError());
}

}  // namespace platform

int PlatformBmpFileDepth(LPCSTR fileName) {
  if (!fileName) return platform::Fail(ERROR_INVALID_PARAMETER);
  FILE* file = std::fopen(fileName, "rb");
  if (!file) return platform::FailFromErrno(errno);
  uint8_t headers[platform::kBmpHeadersBytes];
  const size_t got = std::fread(headers, 1, sizeof headers, file);
  std::fclose(file);
  const int depth = platform::BmpDepthField(headers, got);
  return depth ? depth : platform::Fail(ERROR_INVALID_DATA, platform::kNotABmp);
}
