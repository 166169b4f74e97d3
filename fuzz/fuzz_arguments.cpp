// The programs' command-line parser on argument lists made of the input's
// NUL-separated pieces: the shadow lab's whole option table (listed values,
// whole and decimal numbers, an area, names, a text, flags) and a parser
// with an operand and a signed whole number. Checks every input against the
// rules, restated here on their own:
// - an accepted number is plain decimal, in its range, and what the program
//   holds is its value;
// - the outcome (go on, 0 after --help or --version, 2) is the one the rules
//   give;
// - a refusal is exactly one line on stderr, valid UTF-8 without a control
//   character, at most kMostBytes long, and nothing goes to stdout.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli.h"
#include "options.h"

namespace {

constexpr size_t kMostArguments = 64;
constexpr size_t kMostBytes = 1024;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_arguments: %s: %s\n", what, detail.c_str());
  std::abort();
}

// ---------------------------------------------------------------- the rules
bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Digits without a leading zero (but "0" itself), after a '-' only where
// negative values exist, with a fraction of at least one digit only where
// fractions do.
bool Plain(const std::string& text, bool negative, bool fraction) {
  std::string digits = text;
  if (!digits.empty() && digits[0] == '-') {
    if (!negative) return false;
    digits.erase(0, 1);
  }
  const size_t point = digits.find('.');
  const std::string whole = digits.substr(0, point);
  if (!AllDigits(whole) || (whole.size() > 1 && whole[0] == '0')) return false;
  if (point == std::string::npos) return true;
  return fraction && AllDigits(digits.substr(point + 1));
}

// The value of a plain number in [lo, hi]; nothing for one the rules refuse.
std::optional<double> Number(const std::string& text, double lo, double hi, bool fraction, bool as_float) {
  if (!Plain(text, lo < 0, fraction)) return std::nullopt;
  errno = 0;
  const double v = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE || (v != 0 && std::fabs(v) < DBL_MIN)) return std::nullopt;  // underflow
  if ((v == 0 && text[0] == '-') || v < lo || v > hi) return std::nullopt;
  if (as_float && v != 0 && std::fabs(v) < FLT_MIN) return std::nullopt;
  return v;
}

std::optional<std::pair<int, int>> Area(const std::string& text) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto w = Number(text.substr(0, x), 64, 8192, false, false);
  const auto h = Number(text.substr(x + 1), 64, 8192, false, false);
  if (!w || !h) return std::nullopt;
  return std::make_pair(int(*w), int(*h));
}

// ------------------------------------------------------- running the parser
struct Said {
  std::optional<int> status;
  std::string out, err;
};

// Points stdout and stderr at memory files for the call and reads back what
// it wrote there.
template <class F>
Said Capture(F&& parse) {
  static const int out_file = memfd_create("fuzz_arguments_out", 0);
  static const int err_file = memfd_create("fuzz_arguments_err", 0);
  if (out_file < 0 || err_file < 0) Fail("no memory file", std::strerror(errno));
  std::fflush(stdout);
  const int saved_out = dup(STDOUT_FILENO), saved_err = dup(STDERR_FILENO);
  // Emptied, and written from the start again: the offset is shared with
  // the descriptors dup2 makes.
  for (int fd : {out_file, err_file})
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) Fail("memory file", std::strerror(errno));
  dup2(out_file, STDOUT_FILENO);
  dup2(err_file, STDERR_FILENO);
  Said said;
  said.status = parse();
  std::fflush(stdout);
  dup2(saved_out, STDOUT_FILENO);
  dup2(saved_err, STDERR_FILENO);
  close(saved_out);
  close(saved_err);
  for (auto [fd, text] : {std::pair{out_file, &said.out}, std::pair{err_file, &said.err}}) {
    char buffer[4096];
    for (off_t at = 0;;) {
      const ssize_t got = pread(fd, buffer, sizeof buffer, at);
      if (got <= 0) break;
      text->append(buffer, size_t(got));
      at += got;
    }
  }
  return said;
}

// Valid UTF-8, and no character the C library's UTF-8 locale calls a control.
void CheckRefusal(const Said& said) {
  const std::string& line = said.err;
  if (!said.out.empty()) Fail("a refusal wrote on stdout", said.out);
  if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1)
    Fail("a refusal is not one line", line);
  if (line.size() > kMostBytes) Fail("a refusal is too long", std::to_string(line.size()) + " bytes");
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  if (!utf8) Fail("no C.UTF-8 locale", std::strerror(errno));
  const locale_t before = uselocale(utf8);
  std::mbstate_t state{};
  const char* at = line.data();
  const char* end = line.data() + line.size() - 1;
  while (at < end) {
    wchar_t c = 0;
    const size_t length = std::mbrtowc(&c, at, size_t(end - at), &state);
    if (length == size_t(-1) || length == size_t(-2) || length == 0) {
      uselocale(before);
      Fail("a refusal is not UTF-8", line);
    }
    if (std::iswcntrl(wint_t(c))) {
      uselocale(before);
      Fail("a refusal holds a control character", line);
    }
    at += length;
  }
  uselocale(before);
}

void Expect(bool holds, const char* what, const Said& said) {
  if (!holds) Fail(what, "stdout: " + said.out + " stderr: " + said.err);
}

// ------------------------------------------------------------------ the lab
enum class Kind { kChoice, kWhole, kNumber, kArea, kName, kText, kFlag };
struct LabRule {
  const char* name;
  Kind kind;
  std::vector<std::string> words;  // listed values and names
  double lo = 0, hi = 0;
};

const std::vector<LabRule>& LabRules() {
  static const std::vector<LabRule> rules = {
      {"--offset", Kind::kChoice, {"0", "1", "2", "4", "8", "16"}},
      {"--size", Kind::kChoice, {"128", "256", "512", "1024"}},
      {"--zoom", Kind::kChoice, {"1", "1.5", "2.56", "4"}},
      {"--filter", Kind::kName, {"linear", "nearest"}},
      {"--shadow", Kind::kWhole, {}, 0, 2},
      {"--view", Kind::kName, {"depth", "frustum", "textured", "comparison"}},
      {"--xrot", Kind::kNumber, {}, -360, 360},
      {"--yrot", Kind::kNumber, {}, -360, 360},
      {"--depth", Kind::kNumber, {}, -100, 100},
      {"--area", Kind::kArea, {}},
      {"--out", Kind::kText, {}},
      {"--frame", Kind::kWhole, {}, 1, 100000},
      {"--print-status", Kind::kFlag, {}},
  };
  return rules;
}

bool Valid(const LabRule& rule, const std::string& value) {
  switch (rule.kind) {
    case Kind::kChoice:
    case Kind::kName:
      for (const std::string& w : rule.words)
        if (w == value) return true;
      return false;
    case Kind::kWhole: return Number(value, rule.lo, rule.hi, false, false).has_value();
    case Kind::kNumber: return Number(value, rule.lo, rule.hi, true, true).has_value();
    case Kind::kArea: return Area(value).has_value();
    case Kind::kText: return !value.empty();
    case Kind::kFlag: return true;
  }
  return false;
}

void FuzzLab(std::vector<std::string> args) {
  // What the rules say: the status, and the last value of each option.
  std::optional<int> expected;
  std::map<std::string, std::string> last;
  std::vector<std::string> views;
  for (size_t i = 0; i < args.size() && !expected; ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h" || arg == "--version") {
      expected = 0;
      break;
    }
    const LabRule* rule = nullptr;
    for (const LabRule& r : LabRules())
      if (arg == r.name) rule = &r;
    if (!rule || (rule->kind != Kind::kFlag && (i + 1 == args.size() || !Valid(*rule, args[i + 1])))) {
      expected = 2;
      break;
    }
    if (rule->kind == Kind::kFlag) {
      last[arg] = "";
      continue;
    }
    last[arg] = args[++i];
    if (arg == "--view") views.push_back(args[i]);
  }
  const bool out = last.count("--out") > 0;
  if (!expected && ((!out && last.count("--frame")) || (out && last.count("--print-status")))) expected = 2;

  std::vector<char*> argv;
  std::string program = "umbrafield-lab";
  argv.push_back(program.data());
  for (std::string& a : args) argv.push_back(a.data());
  lab::Options o;
  const Said said = Capture([&] { return lab::ParseOptions(int(argv.size()), argv.data(), &o); });
  Expect(said.status == expected, "the lab's parser and the rules disagree", said);
  if (said.status == 2) return CheckRefusal(said);
  Expect(said.err.empty(), "stderr without a refusal", said);
  if (said.status) return;

  // Accepted: what the lab holds is each option's value.
  auto value = [&](const char* name) { return std::strtod(last.at(name).c_str(), nullptr); };
  const lab::Settings& s = o.settings;
  Expect(!last.count("--offset") || s.offset == float(value("--offset")), "--offset", said);
  Expect(!last.count("--size") || s.size == int(value("--size")), "--size", said);
  Expect(!last.count("--zoom") || s.zoom == float(value("--zoom")), "--zoom", said);
  Expect(!last.count("--filter") || s.nearest == (last.at("--filter") == "nearest"), "--filter", said);
  Expect(!last.count("--shadow") || o.strength == int(value("--shadow")), "--shadow", said);
  Expect(!last.count("--xrot") || o.xrot == float(value("--xrot")), "--xrot", said);
  Expect(!last.count("--yrot") || o.yrot == float(value("--yrot")), "--yrot", said);
  Expect(!last.count("--depth") || o.depth == float(value("--depth")), "--depth", said);
  Expect(!last.count("--out") || o.out == last.at("--out"), "--out", said);
  Expect(!last.count("--frame") || o.frame == long(value("--frame")), "--frame", said);
  Expect(o.print_status == (last.count("--print-status") > 0), "--print-status", said);
  if (last.count("--area")) {
    const auto area = Area(last.at("--area"));
    Expect(o.width == area->first && o.height == area->second, "--area", said);
  }
  bool depth_view = false, frustum_view = false;
  lab::PassAlone pass = lab::PassAlone::kNone;
  for (const std::string& v : views) {
    depth_view |= v == "depth";
    frustum_view |= v == "frustum";
    if (v == "textured") pass = lab::PassAlone::kTextured;
    if (v == "comparison") pass = lab::PassAlone::kComparison;
  }
  Expect(s.depth_view == depth_view && s.frustum_view == frustum_view && s.pass == pass, "--view", said);
}

// ------------------------------------------- an operand and a signed number
void FuzzOperand(std::vector<std::string> args) {
  std::optional<int> expected;
  std::string operand;
  bool have_operand = false;
  std::optional<double> whole, small;
  for (size_t i = 0; i < args.size() && !expected; ++i) {
    const std::string& arg = args[i];
    if (arg[0] != '-' && !have_operand) {
      operand = arg;
      have_operand = true;
    } else if (arg == "--help" || arg == "-h" || arg == "--version") {
      expected = 0;
    } else if ((arg == "--signed" || arg == "--small") && i + 1 < args.size()) {
      const auto v = arg == "--signed" ? Number(args[i + 1], -50, 50, false, false)
                                       : Number(args[i + 1], 0, 1, true, false);
      if (!v) expected = 2;
      (arg == "--signed" ? whole : small) = v;
      ++i;
    } else {
      expected = 2;
    }
  }
  if (!expected && !have_operand) expected = 2;

  std::vector<char*> argv;
  std::string program = "fuzzed";
  argv.push_back(program.data());
  for (std::string& a : args) argv.push_back(a.data());
  std::string got_operand;
  long got_whole = 0;
  double got_small = 0;
  umbrafield::cli::Options options("fuzzed", "usage: fuzzed DIR\n");
  options.Operand("DIR", "a folder", &got_operand).Whole("--signed", -50, 50, &got_whole).Number("--small", 0, 1, &got_small);
  const Said said = Capture([&] { return options.Parse(int(argv.size()), argv.data()); });
  Expect(said.status == expected, "the parser and the rules disagree", said);
  if (said.status == 2) return CheckRefusal(said);
  Expect(said.err.empty(), "stderr without a refusal", said);
  if (said.status) return;
  Expect(got_operand == operand, "the operand", said);
  Expect(!whole || got_whole == long(*whole), "--signed", said);
  Expect(!small || got_small == *small, "--small", said);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  const char* text = reinterpret_cast<const char*>(data);
  for (size_t start = 0; start < size && args.size() < kMostArguments;) {
    const void* nul = std::memchr(text + start, 0, size - start);
    const size_t end = nul ? size_t(static_cast<const char*>(nul) - text) : size;
    args.emplace_back(text + start, end - start);
    start = end + 1;
  }
  FuzzLab(args);
  FuzzOperand(args);
  return 0;
}
