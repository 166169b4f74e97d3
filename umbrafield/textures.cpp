// The scene textures' folder, found from the executable's own place when the
// working directory does not hold them.
#include "textures.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/win32.h"
#include "umbrafield.h"

namespace umbrafield {

namespace fs = std::filesystem;

namespace {

bool HoldsAnyTexture(const fs::path& dir) {
  std::error_code ec;
  for (const char* file : kTextureFiles)
    if (fs::is_regular_file(dir / file, ec)) return true;
  return false;
}

}  // namespace

std::string WorkingDir() {
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  return ec ? std::string(".") : cwd.string();
}

std::string UseTextureDir() {
  if (HoldsAnyTexture(".")) return WorkingDir();
  std::error_code ec;
  const fs::path exe_dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec) return WorkingDir();
  // The executable's own folder (the demo in the build tree), then the build
  // tree's texture folder seen from build/bench or build/tests/reliability,
  // then the installed layout, bin/ beside share/.
  const fs::path candidates[] = {
      exe_dir,
      exe_dir / ".." / "umbrafield",
      exe_dir / ".." / "share" / "umbrafield",
      exe_dir / ".." / ".." / "umbrafield",
      exe_dir / ".." / ".." / "share" / "umbrafield",
  };
  for (const fs::path& dir : candidates) {
    if (!HoldsAnyTexture(dir)) continue;
    fs::current_path(dir, ec);
    if (!ec) return WorkingDir();
  }
  return WorkingDir();
}

void WarnUnreadableTexture(const char* file) {
  const std::string reason = GetLastError() != ERROR_SUCCESS ? std::string(": ") + PlatformLastErrorText() : "";
  std::fprintf(stderr, "%s: cannot read the texture %s in %s (its objects are drawn untextured)%s\n",
               program_invocation_short_name, file, WorkingDir().c_str(), reason.c_str());
}

}  // namespace umbrafield
