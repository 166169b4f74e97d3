// The programs' command-line rules, against the parser itself: numbers read
// one way only, choices matched exactly, refusals in one quoted, escaped and
// bounded line with status 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli.h"

namespace cli = umbrafield::cli;

namespace {

// Builds the expected quoted output for long runs of one escape, such as kQuotedCharacters
// newlines each shown as the two characters backslash and n.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// One parser input with its inclusive range lo to hi; `value` is compared only when `accepted` is
// true, and ParseWhole gets lo and hi cast to long.
struct NumberCase {
  std::string text;
  double lo, hi;
  bool accepted;
  double value;  // when accepted
};

// The table pins down the single accepted form of a whole number: ASCII digits with no leading
// zero, a minus only when the range reaches below zero and never before a zero, and the value
// inside the range. Whitespace, plus signs, hex, exponents, group separators, other scripts'
// digits and overflowing digit runs are all refused.
TEST(Cli, WholeNumbers) {
  const NumberCase cases[] = {
      {"512", 1, 100000, true, 512},
      {"0", 0, 2, true, 0},
      {"-5", -10, 10, true, -5},
      {"100000", 1, 100000, true, 100000},
      {" 512", 1, 100000, false, 0},
      {"512 ", 1, 100000, false, 0},
      {"\t5", 1, 100000, false, 0},
      {"5\n", 1, 100000, false, 0},
      {"+512", 1, 100000, false, 0},
      {"0512", 1, 100000, false, 0},
      {"00", 0, 2, false, 0},
      {"512.0", 1, 100000, false, 0},
      {"0x200", 1, 100000, false, 0},
      {"5e2", 1, 100000, false, 0},
      {"-5", 0, 10, false, 0},   // no sign where the range has no negative
      {"-0", -10, 10, false, 0},  // nor before a zero
      {"-", -10, 10, false, 0},
      {"", 1, 100000, false, 0},
      {"0", 1, 100000, false, 0},
      {"100001", 1, 100000, false, 0},
      {"99999999999999999999999", 1, 100000, false, 0},
      {"-99999999999999999999999", -10, 10, false, 0},
      {"1,000", 1, 100000, false, 0},
      {"\xd9\xa1", 1, 100000, false, 0},  // an Arabic-Indic one
      {"\xef\xbc\x95", 1, 100000, false, 0},  // a full-width five
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    // -12345 is a sentinel that no accepted case produces, so finding it after a refusal shows the
    // parser did not write to the target.
    long v = -12345;
    EXPECT_EQ(cli::ParseWhole(c.text.c_str(), long(c.lo), long(c.hi), &v), c.accepted);
    EXPECT_EQ(v, c.accepted ? long(c.value) : -12345) << "a refusal leaves the value alone";
  }
}

TEST(Cli, DecimalNumbers) {
  // Four hundred zeros after the point put this value below the smallest double, so a reader that
  // returns 0 on underflow must still be refused rather than accepting zero.
  const std::string tiny = "0." + std::string(400, '0') + "1";
  const NumberCase cases[] = {
      {"0.5", -100, 100, true, 0.5},
      {"-5", -100, 100, true, -5},
      {"0", -100, 100, true, 0},
      {"2.56", -100, 100, true, 2.56},
      {"-100", -100, 100, true, -100},
      {"20.0", -360, 360, true, 20},
      {"0.0001", -100, 100, true, 0.0001},
      {"1e-400", -100, 100, false, 0},
      {"1e2", -100, 100, false, 0},
      {"1E2", -100, 100, false, 0},
      {tiny, -100, 100, false, 0},  // underflows to 0
      {"-" + tiny, -100, 100, false, 0},
      {"1" + std::string(400, '0'), -1e9, 1e9, false, 0},  // overflows
      {"0x4", -100, 100, false, 0},
      {"0x1p3", -100, 100, false, 0},
      {" 5", -100, 100, false, 0},
      {"5 ", -100, 100, false, 0},
      {"+5", -100, 100, false, 0},
      {"05", -100, 100, false, 0},
      {"00.5", -100, 100, false, 0},
      {".5", -100, 100, false, 0},
      {"5.", -100, 100, false, 0},
      {"-.5", -100, 100, false, 0},
      {"1.5.2", -100, 100, false, 0},
      {"--5", -100, 100, false, 0},
      {"0,5", -100, 100, false, 0},
      {"-0", -100, 100, false, 0},
      {"-0.0", -100, 100, false, 0},
      {"-0.5", 0, 1, false, 0},
      {"100.0000001", -100, 100, false, 0},
      {"inf", -100, 100, false, 0},
      {"-inf", -100, 100, false, 0},
      {"infinity", -100, 100, false, 0},
      {"nan", -100, 100, false, 0},
      {"", -100, 100, false, 0},
  };
  for (const NumberCase& c : cases) {
    // The trace keeps only the first 50 characters, because some inputs run to over 400.
    SCOPED_TRACE("'" + c.text.substr(0, 50) + "'");
    double v = -12345;
    EXPECT_EQ(cli::ParseNumber(c.text.c_str(), c.lo, c.hi, &v), c.accepted);
    EXPECT_EQ(v, c.accepted ? c.value : -12345);
  }
}

// A value a double holds but a float does not is refused where a float
// takes it.
TEST(Cli, FloatsRefuseWhatAFloatCannotHold) {
  // The same text goes through the float and the double overloads of ParseNumber: 1e-46 is below
  // the smallest float but fits a double, and 1e-40 would only be a float subnormal; both are
  // refused for a float, and f keeps its 7.
  const std::string below_float = "0." + std::string(45, '0') + "1";  // 1e-46
  const std::string subnormal = "0." + std::string(39, '0') + "1";    // 1e-40
  float f = 7;
  EXPECT_FALSE(cli::ParseNumber(below_float.c_str(), -1, 1, &f));
  EXPECT_FALSE(cli::ParseNumber(subnormal.c_str(), -1, 1, &f));
  EXPECT_EQ(f, 7);
  double d = 0;
  EXPECT_TRUE(cli::ParseNumber(below_float.c_str(), -1, 1, &d));
  EXPECT_DOUBLE_EQ(d, 1e-46);
  // -359.5 is exact in binary, so a plain equality check on the float is enough.
  EXPECT_TRUE(cli::ParseNumber("-359.5", -360, 360, &f));
  EXPECT_EQ(f, -359.5f);
}

// An area is WIDTHxHEIGHT with a lower-case x, each side following the whole-number rules and
// lying in 64 to 8192.
TEST(Cli, Areas) {
  const struct {
    const char* text;
    bool accepted;
  } cases[] = {
      {"800x600", true},     {"64x8192", true},    {"+800x+600", false}, {"800x+600", false},
      {" 800x600", false},   {"800x600 ", false},  {"800 x600", false},  {"0800x600", false},
      {"800.0x600", false},  {"800X600", false},   {"0x320x600", false}, {"800x", false},
      {"x600", false},       {"800x600x2", false}, {"63x600", false},    {"800x8193", false},
      {"-800x600", false},   {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int w = 1, h = 2;
    EXPECT_EQ(cli::ParseArea(c.text, 64, 8192, &w, &h), c.accepted);
    // On acceptance, printing w and h back must reproduce the input exactly; this holds because no
    // accepted form has a sign or a leading zero.
    if (c.accepted) {
      EXPECT_EQ(std::to_string(w) + "x" + std::to_string(h), c.text);
    }
  }
}

// The words a listed value is accepted in are the ones the rule shows.
TEST(Cli, NumberTextIsTheListedValue) {
  // 2.56f is not exact in binary, yet it prints as "2.56", and whole values print with no decimal
  // point.
  EXPECT_EQ(cli::NumberText(2.56f), "2.56");
  EXPECT_EQ(cli::NumberText(1.5f), "1.5");
  EXPECT_EQ(cli::NumberText(16), "16");
  EXPECT_EQ(cli::NumberText(1024), "1024");
  EXPECT_EQ(cli::NumberText(0), "0");
}

TEST(Cli, QuotedEscapesAndCuts) {
  // A text exactly kQuotedCharacters long is quoted whole, and one character more is cut, with
  // "..." after the closing quote. The last case shows the limit counts input characters, not the
  // longer escaped output. Adjacent literals such as "\xc2\x9b" "2J" are split so the hex escape
  // does not swallow the following hex-digit letters.
  const std::string forty(cli::kQuotedCharacters, 'a');
  const struct {
    std::string text, quoted;
  } cases[] = {
      {"plain", "'plain'"},
      {"", "''"},
      {"a\nb", "'a\\nb'"},
      {"\t\r", "'\\t\\r'"},
      {"\x1b[31mred", "'\\x1b[31mred'"},
      {"\x7f", "'\\x7f'"},
      {"it's", "'it\\'s'"},
      {"back\\slash", "'back\\\\slash'"},
      {"perch\xc3\xa9", "'perch\xc3\xa9'"},  // UTF-8 letters stay
      {"\xff\xfe", "'\\xff\\xfe'"},          // bytes that are not UTF-8
      {"\xc0\xaf", "'\\xc0\\xaf'"},          // an overlong slash
      {"\xed\xa0\x80", "'\\xed\\xa0\\x80'"},  // a surrogate
      {"\xe2\x82", "'\\xe2\\x82'"},          // cut short
      {"\xc2\x9b" "2J", "'\\u009b2J'"},     // the one-byte CSI, as UTF-8
      {"\xe2\x80\xa8", "'\\u2028'"},         // a line separator
      {"abc\xe2\x80\xae" "cba", "'abc\\u202ecba'"},  // right-to-left override
      {forty, "'" + forty + "'"},
      {forty + "b", "'" + forty + "'..."},
      {std::string(cli::kQuotedCharacters, '\n') + "b",
       "'" + Repeat("\\n", int(cli::kQuotedCharacters)) + "'..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(cli::Quoted(c.text.c_str()), c.quoted);
  }
}

// What one parse said on each stream, and the status it gave.
struct Said {
  // An empty status means Parse returned none, so the program would go on running; 0 or 2 means it
  // should exit with that status.
  std::optional<int> status;
  std::string out, err;
};

// args is taken by value so the program name can be put first, and argv can point into strings
// that stay alive for the whole call. Both memory streams must be closed before their buffers and
// sizes are read, and each buffer is then released with free.
Said Parse(cli::Options& options, std::vector<std::string> args) {
  args.insert(args.begin(), "prog");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  char *out_text = nullptr, *err_text = nullptr;
  size_t out_size = 0, err_size = 0;
  FILE* out = open_memstream(&out_text, &out_size);
  FILE* err = open_memstream(&err_text, &err_size);
  Said said;
  said.status = options.Streams(out, err).Parse(int(argv.size()), argv.data());
  std::fclose(out);
  std::fclose(err);
  said.out.assign(out_text, out_size);
  said.err.assign(err_text, err_size);
  std::free(out_text);
  std::free(err_text);
  return said;
}

class Parsing : public ::testing::Test {
 protected:
  // Each TEST_F builds a fresh fixture, so registrations and targets start anew. The constructor
  // body runs after every member is initialised, so taking their addresses here is sound. The
  // --area callback writes w_ and h_ only through ParseArea.
  Parsing() {
    options_.Whole("--frame", 1, 100000, &frame_)
        .Number("--depth", -100, 100, &depth_)
        .Value("--area", cli::AreaRule(64, 8192), [this](const char* v) { return cli::ParseArea(v, 64, 8192, &w_, &h_); })
        .Text("--out", &out_)
        .Flag("--quick", &quick_);
  }
  cli::Options options_{"prog", "usage: prog\n"};
  long frame_ = 1;
  float depth_ = 0;
  int w_ = 0, h_ = 0;
  std::string out_;
  bool quick_ = false;
};

TEST_F(Parsing, TheNearMissesAreTaken) {
  // These are unusual but valid values: a negative depth, a repeated option, and a text with a
  // leading space and a newline that --out keeps verbatim.
  const Said said = Parse(options_, {"--frame", "512", "--depth", "-5", "--area", "800x600", "--depth", "0.5",
                                     "--out", " any text\n", "--quick"});
  EXPECT_FALSE(said.status.has_value()) << said.err;
  EXPECT_EQ(said.err, "");
  EXPECT_EQ(frame_, 512);
  EXPECT_EQ(depth_, 0.5f) << "the last of a repeated option wins";
  EXPECT_EQ(w_, 800);
  EXPECT_EQ(h_, 600);
  EXPECT_EQ(out_, " any text\n");
  EXPECT_TRUE(quick_);
}

// Every refusal: status 2, nothing on stdout, exactly one line on stderr.
TEST_F(Parsing, RefusalsAreOneBoundedLine) {
  // A hundred thousand nines overflow any long and show the quoted value cut to kQuotedCharacters,
  // followed by "...".
  const std::string huge(100000, '9');
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--frame", " 5"}, "prog: --frame ' 5' refused: it must be a whole number from 1 to 100000\n"},
      {{"--depth", "1e-400"}, "prog: --depth '1e-400' refused: it must be a number from -100 to 100\n"},
      {{"--area", "+800x+600"},
       "prog: --area '+800x+600' refused: it must be WIDTHxHEIGHT, each a whole number from 64 to 8192\n"},
      {{"--frame", "a\nb"}, "prog: --frame 'a\\nb' refused: it must be a whole number from 1 to 100000\n"},
      {{"--frame", huge},
       "prog: --frame '" + huge.substr(0, cli::kQuotedCharacters) +
           "'... refused: it must be a whole number from 1 to 100000\n"},
      {{"--out"}, "prog: --out needs a value, a non-empty text\n"},
      {{"--out", ""}, "prog: --out '' refused: it must be a non-empty text\n"},
      {{"-f\x1b]0;title\x07"},
       "prog: unknown argument '-f\\x1b]0;title\\x07' (prog takes --frame, --depth, --area, --out, --quick, --help "
       "or --version)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Said said = Parse(options_, c.args);
    // A refusal must return status 2, write nothing to stdout and put exactly the expected single
    // line on stderr.
    EXPECT_EQ(said.status, std::optional<int>(2));
    EXPECT_EQ(said.out, "");
    EXPECT_EQ(said.err, c.line);
  }
}

TEST_F(Parsing, HelpAndVersionGoToStdout) {
  // --help ends parsing at once, so the later "--frame 0", which would be refused, is never read.
  Said said = Parse(options_, {"--frame", "5", "--help", "--frame", "0"});
  EXPECT_EQ(said.status, std::optional<int>(0));
  EXPECT_EQ(said.out, "usage: prog\n");
  EXPECT_EQ(said.err, "");
  said = Parse(options_, {"--version"});
  EXPECT_EQ(said.status, std::optional<int>(0));
  // rfind from position 0 only checks that the version line starts with the program name and a
  // space.
  EXPECT_EQ(said.out.rfind("prog ", 0), 0u) << said.out;
}

TEST_F(Parsing, RefuseSaysAValueFromElsewhereTheSameWay) {
  char* text = nullptr;
  size_t size = 0;
  FILE* err = open_memstream(&text, &size);
  // Refuse reports a value that did not come from argv, such as an environment variable, using the
  // name it is given and the rule text from WholeRule, in the same line format; it returns the
  // refusal status 2.
  EXPECT_EQ(options_.Streams(stdout, err).Refuse("UMBRAFIELD_SOAK_FRAMES", cli::WholeRule(1, 10), "0x5\n"), 2);
  std::fclose(err);
  EXPECT_EQ(std::string(text, size),
            "prog: UMBRAFIELD_SOAK_FRAMES '0x5\\n' refused: it must be a whole number from 1 to 10\n");
  std::free(text);
}

}  // namespace
