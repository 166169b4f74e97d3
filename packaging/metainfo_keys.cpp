// metainfo-keys TEMPLATE OUT: writes the lab's AppStream metainfo, TEMPLATE
// with its line "<!-- the lab's keys -->" replaced by one list item a control
// of the lab's control table (its key and what it does), so that the keys a
// software centre shows are the ones the lab reads.
#include <cstdio>
#include <fstream>
#include <string>

#include "help.h"

namespace {

constexpr char kMarker[] = "<!-- the lab's keys -->";

std::string EscapeXml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: metainfo-keys TEMPLATE OUT\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "metainfo-keys: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string text, line;
  int markers = 0;
  while (std::getline(in, line)) {
    const size_t at = line.find(kMarker);
    if (at == std::string::npos) {
      text += line + '\n';
      continue;
    }
    ++markers;
    const std::string indent = line.substr(0, at);
    for (const lab::ControlInfo& c : lab::kControls)
      text += indent + "<li><code>" + EscapeXml(std::string(1, c.key)) + "</code>: " + EscapeXml(lab::HelpOf(c.control)) + "</li>\n";
  }
  if (markers != 1) {
    std::fprintf(stderr, "metainfo-keys: %s holds %d lines '%s', not one\n", argv[1], markers, kMarker);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  if (!(out << text) || !out.flush()) {
    std::fprintf(stderr, "metainfo-keys: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
