// lab-keys xml|roff TEMPLATE OUT: writes TEMPLATE to OUT with its one line
// holding the marker "the lab's keys" replaced by the lab's keys from its
// control table, each with what it does and the values it steps through: as
// AppStream list items (xml) for the lab's metainfo, or as tagged
// paragraphs (roff) for its manual page. The keys a software centre and the
// manual show are then the ones the lab reads.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "help.h"

namespace {

constexpr char kMarker[] = "the lab's keys";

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

// roff reads a '-' as a hyphen and a '\' as an escape.
std::string EscapeRoff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '-' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string Keys(bool xml, const std::string& indent) {
  std::string keys;
  for (const lab::ControlInfo& c : lab::kControls) {
    const std::string help = lab::HelpOf(c.control);
    if (xml) {
      keys += indent + "<li><code>" + EscapeXml(std::string(1, c.key)) + "</code>: " + EscapeXml(help) + "</li>\n";
    } else {
      std::string sentence = help + ".";
      sentence[0] = char(std::toupper(static_cast<unsigned char>(sentence[0])));
      keys += ".TP\n.B " + std::string(1, c.key) + "\n" + EscapeRoff(sentence) + "\n";
    }
  }
  return keys;
}

}  // namespace

int main(int argc, char** argv) {
  const bool xml = argc == 4 && std::strcmp(argv[1], "xml") == 0;
  if (argc != 4 || (!xml && std::strcmp(argv[1], "roff") != 0)) {
    std::fputs("usage: lab-keys xml|roff TEMPLATE OUT\n", stderr);
    return 2;
  }
  std::ifstream in(argv[2]);
  if (!in) {
    std::fprintf(stderr, "lab-keys: cannot read %s\n", argv[2]);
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
    // An XML marker is a comment, indented as the list items go.
    text += Keys(xml, xml ? line.substr(0, line.find('<')) : "");
  }
  if (markers != 1) {
    std::fprintf(stderr, "lab-keys: %s holds %d lines with '%s', not one\n", argv[2], markers, kMarker);
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary);
  if (!(out << text) || !out.flush()) {
    std::fprintf(stderr, "lab-keys: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
