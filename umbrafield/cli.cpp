// The programs' command lines, parsed the same way everywhere.
#include "cli.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "lumicore/version.h"

namespace umbrafield::cli {

bool ParseWhole(const char* text, long lo, long hi, long* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (*end || errno == ERANGE || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool ParseNumber(const char* text, double lo, double hi, double* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (*end || !std::isfinite(v) || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool ParseArea(const char* text, long lo, long hi, int* width, int* height) {
  const char* x = text ? std::strchr(text, 'x') : nullptr;
  if (!x) return false;
  const std::string w(text, x);
  long lw = 0, lh = 0;
  if (!ParseWhole(w.c_str(), lo, hi, &lw) || !ParseWhole(x + 1, lo, hi, &lh)) return false;
  *width = int(lw);
  *height = int(lh);
  return true;
}

std::string AreaRule(long lo, long hi) {
  return "WIDTHxHEIGHT, each a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

std::string WholeRule(long lo, long hi) {
  return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

std::string NumberRule(double lo, double hi) {
  std::ostringstream rule;
  rule << "a number from " << lo << " to " << hi;
  return rule.str();
}

Options::Options(std::string program, std::string usage) : program_(std::move(program)), usage_(std::move(usage)) {}

Options& Options::Value(const char* name, std::string rule, std::function<bool(const char*)> accept) {
  options_.push_back({name, std::move(rule), std::move(accept)});
  return *this;
}

Options& Options::Whole(const char* name, long lo, long hi, long* out) {
  return Value(name, WholeRule(lo, hi), [=](const char* v) { return ParseWhole(v, lo, hi, out); });
}

Options& Options::Number(const char* name, double lo, double hi, double* out) {
  return Value(name, NumberRule(lo, hi), [=](const char* v) { return ParseNumber(v, lo, hi, out); });
}

Options& Options::Number(const char* name, double lo, double hi, float* out) {
  return Value(name, NumberRule(lo, hi), [=](const char* v) {
    double d = 0;
    if (!ParseNumber(v, lo, hi, &d)) return false;
    *out = float(d);
    return true;
  });
}

Options& Options::Text(const char* name, std::string* out) {
  return Value(name, "a non-empty text", [=](const char* v) {
    if (!*v) return false;
    *out = v;
    return true;
  });
}

Options& Options::Flag(const char* name, bool* out) {
  options_.push_back({name, "", [=](const char*) { return *out = true; }});
  return *this;
}

Options& Options::Operand(const char* name, const char* description, std::string* out) {
  operands_.push_back({name, description, out});
  return *this;
}

int Options::Refuse(const std::string& what, const std::string& rule, const char* value) const {
  std::fprintf(stderr, "%s: %s must be %s, not '%s'\n", program_.c_str(), what.c_str(), rule.c_str(), value);
  return 2;
}

std::optional<int> Options::Parse(int argc, char** argv) const {
  size_t operands = 0;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] != '-' && operands < operands_.size()) {
      *operands_[operands++].out = arg;
      continue;
    }
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      std::fputs(usage_.c_str(), stdout);
      return 0;
    }
    if (std::strcmp(arg, "--version") == 0) {
      std::printf("%s %s\n", program_.c_str(), LUMICORE_VERSION);
      return 0;
    }
    const Option* option = nullptr;
    for (const Option& o : options_)
      if (o.name == arg) option = &o;
    if (!option) {
      std::string allowed;
      for (const Operand_& o : operands_) allowed += o.name + ", ";
      for (const Option& o : options_) allowed += o.name + ", ";
      std::fprintf(stderr, "%s: unknown argument '%s' (%s takes %s--help or --version)\n", program_.c_str(), arg,
                   program_.c_str(), allowed.c_str());
      return 2;
    }
    if (option->rule.empty()) {
      option->accept(nullptr);
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s: %s needs a value, %s\n", program_.c_str(), arg, option->rule.c_str());
      return 2;
    }
    const char* value = argv[++i];
    if (!option->accept(value)) return Refuse(option->name, option->rule, value);
  }
  if (operands < operands_.size()) {
    const Operand_& missing = operands_[operands];
    std::fprintf(stderr, "%s: %s is missing: %s\n", program_.c_str(), missing.name.c_str(),
                 missing.description.c_str());
    return 2;
  }
  return std::nullopt;
}

}  // namespace umbrafield::cli
