// The image tools the BMP tests run to write files of their own: ImageMagick's
// convert and Python's PIL, both among the test packages.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace imagetools {

// A command line run by the shell, its output discarded; true when it exits 0.
inline bool Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(file);
  }
  return bytes;
}

// The little-endian field of `bytes` bytes at `at`; bytes past the end read 0.
inline uint32_t Field(const std::vector<uint8_t>& file, size_t at, size_t bytes) {
  uint32_t v = 0;
  for (size_t i = 0; i < bytes && at + i < file.size(); ++i) v |= uint32_t(file[at + i]) << (8 * i);
  return v;
}

inline bool HaveConvert() { return Shell("command -v convert"); }

// Python's interpreter that has PIL: Debian's, where python3-pil installs it,
// or the first on the path; empty when neither has it.
inline std::string PythonWithPil() {
  for (const char* python : {"/usr/bin/python3", "python3"})
    if (Shell(std::string(python) + " -c 'import PIL.Image'")) return python;
  return "";
}

}  // namespace imagetools
