// The command line of the project's programs: --help and --version on every
// one, options with whole or decimal numbers in a range, and one line on
// stderr saying what was wrong with a refused argument and what is allowed.
//
// Numbers are read one way only: decimal digits, a '-' only where the range
// goes below 0 (and never before a zero value), no '+', no leading zero
// ("0512"), no blank before or after, no hex, exponent, inf or nan. A whole
// number has no fraction ("512.0" is refused); a decimal one may have one
// ("0.5", never ".5" or "5.").
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace umbrafield::cli {

// Reads text as a whole number from lo to hi.
bool ParseWhole(const char* text, long lo, long hi, long* out);
// Reads text as a decimal number from lo to hi. A value too small to be
// held (its digits are not all zero, its value would be) is refused, as is
// one too large; for a float, too small or too large for a float.
bool ParseNumber(const char* text, double lo, double hi, double* out);
bool ParseNumber(const char* text, double lo, double hi, float* out);

// Reads text as WIDTHxHEIGHT, each a whole number from lo to hi.
bool ParseArea(const char* text, long lo, long hi, int* width, int* height);

// A number as the programs write it in their texts and rules ("2.56",
// "16"): a value listed as a choice is accepted in exactly these words.
std::string NumberText(double value);

// text between single quotes for a one-line message: at most
// kQuotedCharacters of its characters, then "..." after the closing quote
// when there were more; control characters, line and paragraph separators,
// the marks that reorder text and bytes that are not UTF-8 are written as
// escapes (\n, \t, \r, \xNN for a byte, \uNNNN for a character), as are the
// backslash and the quote.
constexpr size_t kQuotedCharacters = 40;
std::string Quoted(const char* text);

// What a value must be, as the refusals say it: "a whole number from 1 to
// 100000", "a number from -360 to 360", "WIDTHxHEIGHT, each a whole number
// from 64 to 8192".
std::string WholeRule(long lo, long hi);
std::string NumberRule(double lo, double hi);
std::string AreaRule(long lo, long hi);

// One program's options. Each option is "--name" alone or "--name VALUE";
// --help prints usage on stdout, --version prints "<program> <version>".
class Options {
 public:
  Options(std::string program, std::string usage);

  Options& Whole(const char* name, long lo, long hi, long* out);
  Options& Number(const char* name, double lo, double hi, float* out);
  Options& Number(const char* name, double lo, double hi, double* out);
  Options& Text(const char* name, std::string* out);  // any non-empty text
  Options& Flag(const char* name, bool* out);
  // An argument without a name, required, before, after or between the
  // options (texgen's OUTDIR, "the folder to write the textures in").
  Options& Operand(const char* name, const char* description, std::string* out);
  // A value of the program's own shape: accept returns false to refuse it,
  // and the refusal says the value must be rule.
  Options& Value(const char* name, std::string rule, std::function<bool(const char*)> accept);
  // Where --help and --version, and the refusals, are written: stdout and
  // stderr unless a test says otherwise.
  Options& Streams(FILE* out, FILE* err);

  // Reads argv[1..argc). Returns nothing when the program should go on;
  // otherwise the status it should exit with: 0 after --help or --version,
  // 2 after the refusal's line on stderr.
  std::optional<int> Parse(int argc, char** argv) const;

  // The refusal of a value that did not come from the command line (an
  // environment variable, say), in the same words; returns 2.
  int Refuse(const std::string& what, const std::string& rule, const char* value) const;

  const std::string& program() const { return program_; }

 private:
  struct Option {
    std::string name;
    std::string rule;  // empty for a flag
    std::function<bool(const char*)> accept;
  };
  std::string program_, usage_;
  std::vector<Option> options_;
  struct Operand_ {
    std::string name, description;
    std::string* out;
  };
  std::vector<Operand_> operands_;
  FILE* out_ = stdout;
  FILE* err_ = stderr;
};

}  // namespace umbrafield::cli
