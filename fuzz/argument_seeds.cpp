// argument_seeds OUTDIR: writes the argument parser's seed corpus, one
// command line a file, its arguments separated by NUL bytes: the spellings
// the programs refuse, the near misses they take, escapes and whole lines.
#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  // "|" stands for the NUL between two arguments.
  const char* const lines[] = {
      "--size| 512",         "--size|512 ",          "--size|+512",          "--size|0512",
      "--size|512.0",        "--size|0x200",         "--offset|0x4",         "--zoom|2.5600000001",
      "--area|+800x+600",    "--depth|1e-400",       "--frame| 5|--out|a.png", "--xrot|0x10",
      "--depth|-5",          "--offset|0",           "--depth|0.5",          "--zoom|2.56",
      "--size|512",          "--view|a\nb",          "--view|\x1b[31m\xff",  "--help",
      "--version",           "--print-status",       "--frame|60",           "-f\xe2\x80\xae",
      ("--offset|4|--size|1024|--zoom|1.5|--filter|nearest|--shadow|2|--view|depth|--view|textured|"
       "--xrot|-12.5|--yrot|0|--depth|3|--area|1366x1024|--out|x.png|--frame|60"),
      "dir|--signed|-5|--small|0.25", "--signed|-0|dir",   "--small|1.0|dir",      "dir|extra",
  };
  int n = 0;
  for (const char* line : lines) {
    std::string bytes = line;
    for (char& c : bytes)
      if (c == '|') c = '\0';
    const std::string path = std::string(argv[1]) + "/seed" + std::to_string(n++);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
      return 1;
  }
  return 0;
}
