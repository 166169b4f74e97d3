// The command line of the project's programs: --help and --version on every
// one, options with whole or decimal numbers in a range, and one line on
// stderr saying what was wrong with a refused argument and what is allowed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace umbrafield::cli {

// Reads text as a whole number from lo to hi (decimal, nothing after it).
bool ParseWhole(const char* text, long lo, long hi, long* out);
// Reads text as a finite decimal number from lo to hi.
bool ParseNumber(const char* text, double lo, double hi, double* out);

// Reads text as WIDTHxHEIGHT, each a whole number from lo to hi.
bool ParseArea(const char* text, long lo, long hi, int* width, int* height);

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
};

}  // namespace umbrafield::cli
