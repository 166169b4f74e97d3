// Movable global memory: blocks named by handles, addressed while locked.
#include <limits>
#include <new>

#include "internal.h"

namespace platform {
namespace {

// Largest block that may be asked for; 0 is no limit beyond the default.
size_t g_block_limit = 0;
constexpr size_t kMaxBlock = size_t(1) << 31;

bool SizeAllowed(size_t bytes) {
  if (bytes > kMaxBlock) return false;
  return g_block_limit == 0 || bytes <= g_block_limit;
}

}  // namespace

// Testing hook: blocks larger than `bytes` fail to allocate or grow, as when
// memory runs out; 0 lifts the limit.
void SetGlobalBlockLimitForTesting(size_t bytes) { g_block_limit = bytes; }

// How many global blocks are alive (leak checks in tests).
int LiveGlobalBlocksForTesting() {
  int count = 0;
  GlobalBlocks().ForEach([&count](uint32_t, GlobalBlock&) { ++count; });
  return count;
}

}  // namespace platform

using namespace platform;

HGLOBAL GlobalAlloc(UINT uFlags, size_t dwBytes) {
  (void)uFlags;  // every block is movable and zero-filled; handles are never pointers
  if (!SizeAllowed(dwBytes)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  try {
    GlobalBlock block;
    block.bytes.resize(dwBytes);
    const HGLOBAL handle = GlobalBlocks().Add(std::move(block));
    return handle ? handle : Fail(ERROR_NOT_ENOUGH_MEMORY);
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, size_t dwBytes, UINT uFlags) {
  GlobalBlock* block = GlobalBlocks().Get(hMem);
  if (!block) return Fail(ERROR_INVALID_HANDLE);
  if (!SizeAllowed(dwBytes)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  // A locked block may only move when the caller allows it.
  if (block->locks > 0 && !(uFlags & GMEM_MOVEABLE) && dwBytes > block->bytes.capacity())
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  try {
    block->bytes.resize(dwBytes);
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return hMem;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  GlobalBlock* block = GlobalBlocks().Get(hMem);
  if (!block) return Fail(ERROR_INVALID_HANDLE);
  if (block->bytes.empty()) return Fail(ERROR_DISCARDED);
  if (block->locks < std::numeric_limits<int>::max()) ++block->locks;
  return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  GlobalBlock* block = GlobalBlocks().Get(hMem);
  if (!block) return Fail(ERROR_INVALID_HANDLE);
  if (block->locks == 0) return Fail(ERROR_NOT_LOCKED);
  --block->locks;
  if (block->locks > 0) return TRUE;
  // FALSE here is no failure: Windows says so with ERROR_SUCCESS.
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  // Freed even while locked, as Windows does.
  if (GlobalBlocks().Remove(hMem)) return 0;
  Fail(ERROR_INVALID_HANDLE);
  return hMem;
}
