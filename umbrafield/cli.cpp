// The programs' command lines, parsed the same way everywhere.
#include "cli.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string_view>

#include "lumicore/version.h"

namespace umbrafield::cli {

namespace {

// Compares against the ASCII range directly, so the answer does not depend on the locale or on the
// sign of char.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether text is written as the programs read numbers: [-]digits, with
// [.digits] when a fraction may follow; a '-' only when negative allowed,
// and no leading zero before another digit.
bool IsPlainDecimal(std::string_view text, bool fraction, bool negative) {
  // Worked cases: "0.5" with fraction passes because a single '0' is allowed before the point.
  // "0512" fails the leading-zero test. "-" alone fails because no digit follows. "+5" fails
  // because '+' is never skipped.
  size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    if (!negative) return false;
    ++i;
  }
  const size_t first = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == first || (i - first > 1 && text[first] == '0')) return false;
  if (fraction && i < text.size() && text[i] == '.') {
    const size_t after_point = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    // A point with no digit after it, as in "5.", is refused here; ".5" was already refused above
    // because no digit came before the point.
    if (i == after_point) return false;
  }
  // Anything left over, such as a blank, an 'e', a second '.' or a '.' in a whole number, leaves i
  // short of the end and refuses the text.
  return i == text.size();
}

// ParseNumber uses this to tell a real zero such as "0.000" from a value whose digits are not all
// zero but that read back as 0.
bool HasNonZeroDigit(std::string_view text) { return text.find_first_of("123456789") != std::string_view::npos; }

// The UTF-8 character at s (n bytes left): its length, and its code point
// in *c; 0 for a byte that does not start one (a stray continuation byte, a
// sequence cut short, an overlong form, a surrogate, beyond U+10FFFF).
size_t DecodeUtf8(const unsigned char* s, size_t n, char32_t* c) {
  size_t length = 0;
  char32_t least = 0;
  if (s[0] < 0x80) {
    *c = s[0];
    return 1;
  } else if ((s[0] & 0xE0) == 0xC0) {
    length = 2, least = 0x80, *c = s[0] & 0x1F;
  } else if ((s[0] & 0xF0) == 0xE0) {
    length = 3, least = 0x800, *c = s[0] & 0x0F;
  } else if ((s[0] & 0xF8) == 0xF0) {
    length = 4, least = 0x10000, *c = s[0] & 0x07;
  } else {
    return 0;
  }
  // A lead byte promising more bytes than are left returns 0 before any byte past the end is read.
  if (length > n) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    *c = (*c << 6) | (s[i] & 0x3F);
  }
  // Example: C0 80 decodes to 0, below least 0x80, so this overlong form is refused. ED A0 80
  // decodes to 0xD800, a surrogate, and is refused as well.
  if (*c < least || *c > 0x10FFFF || (*c >= 0xD800 && *c <= 0xDFFF)) return 0;
  return length;
}

// Characters that would break the line, move the cursor, drive the terminal
// or reorder the text around them.
bool NeedsEscape(char32_t c) {
  // Covers the C0 controls, DEL and C1, the line and paragraph separators, the Arabic letter mark,
  // the left-to-right and right-to-left marks, the embeddings and overrides, and the isolates.
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x061C || c == 0x200E ||
         c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string Hex(const char* format, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

bool ParseWhole(const char* text, long lo, long hi, long* out) {
  // A '-' is allowed through only when lo is below 0. from_chars reports digits too large for a
  // long as an error, and that refuses them too.
  if (!text || !IsPlainDecimal(text, false, lo < 0)) return false;
  const char* end = text + std::strlen(text);
  long v = 0;
  const auto [stop, error] = std::from_chars(text, end, v);
  // "-0" passes IsPlainDecimal when lo is negative, but is refused here.
  if (error != std::errc() || stop != end || (v == 0 && text[0] == '-') || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool ParseNumber(const char* text, double lo, double hi, double* out) {
  if (!text || !IsPlainDecimal(text, true, lo < 0)) return false;
  const char* end = text + std::strlen(text);
  double v = 0;
  // The fixed format together with IsPlainDecimal keeps exponents, "inf" and "nan" out.
  const auto [stop, error] = std::from_chars(text, end, v, std::chars_format::fixed);
  if (error != std::errc() || stop != end || !std::isfinite(v)) return false;
  // Too small to be held: it would read as 0, or lose its precision.
  if ((v == 0 && HasNonZeroDigit(text)) || (v != 0 && std::fabs(v) < DBL_MIN)) return false;
  // "-0.0" is refused like "-0".
  if ((v == 0 && text[0] == '-') || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool ParseNumber(const char* text, double lo, double hi, float* out) {
  double v = 0;
  if (!ParseNumber(text, lo, hi, &v)) return false;
  const double magnitude = std::fabs(v);
  // lo and hi were checked in double. Example: "400000000000000000000000000000000000000" (4e38) is
  // above FLT_MAX and is refused even when hi allows it.
  if (magnitude > FLT_MAX || (v != 0 && magnitude < FLT_MIN)) return false;
  *out = float(v);
  return true;
}

bool ParseArea(const char* text, long lo, long hi, int* width, int* height) {
  // The text splits at the first 'x'. In "8x8x8" the height text "8x8" then fails, and "512x"
  // fails on its empty height. width and height are written only when both parts pass.
  const char* x = text ? std::strchr(text, 'x') : nullptr;
  if (!x) return false;
  const std::string w(text, x);
  long lw = 0, lh = 0;
  if (!ParseWhole(w.c_str(), lo, hi, &lw) || !ParseWhole(x + 1, lo, hi, &lh)) return false;
  *width = int(lw);
  *height = int(lh);
  return true;
}

std::string NumberText(double value) {
  char text[32];
  // "%g" keeps six significant digits: 2.56 gives "2.56", 16 gives "16".
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string Quoted(const char* text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text ? text : "");
  size_t left = std::strlen(text ? text : "");
  std::string quoted = "'";
  // Counts characters, not bytes: "é" is two bytes shown as one character. Each undecodable byte
  // counts as one and moves on one byte. Text of exactly kQuotedCharacters characters ends the
  // loop without "...".
  for (size_t shown = 0; left > 0; ++shown) {
    if (shown == kQuotedCharacters) return quoted + "'...";
    char32_t c = 0;
    const size_t length = DecodeUtf8(s, left, &c);
    if (length == 0) {
      quoted += Hex("\\x%02x", s[0]);
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\\' || c == '\'') {
      quoted += '\\';
      quoted += char(c);
    } else if (NeedsEscape(c)) {
      quoted += c < 0x80 ? Hex("\\x%02x", unsigned(c)) : Hex("\\u%04x", unsigned(c));
    } else {
      quoted.append(reinterpret_cast<const char*>(s), length);
    }
    const size_t step = length ? length : 1;
    s += step;
    left -= step;
  }
  return quoted + "'";
}

std::string AreaRule(long lo, long hi) {
  return "WIDTHxHEIGHT, each a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

std::string WholeRule(long lo, long hi) {
  return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

std::string NumberRule(double lo, double hi) {
  std::ostringstream rule;
  // The default stream precision writes -360 as "-360" and 2.56 as "2.56", matching NumberText's
  // "%g".
  rule << "a number from " << lo << " to " << hi;
  return rule.str();
}

Options::Options(std::string program, std::string usage) : program_(std::move(program)), usage_(std::move(usage)) {}

Options& Options::Value(const char* name, std::string rule, std::function<bool(const char*)> accept) {
  // Options are kept in the order they are registered. Parse takes the last one whose name
  // matches, so a name registered twice uses the later one.
  options_.push_back({name, std::move(rule), std::move(accept)});
  return *this;
}

Options& Options::Whole(const char* name, long lo, long hi, long* out) {
  // The lambda holds out by pointer, so the variable must outlive every call to Parse.
  return Value(name, WholeRule(lo, hi), [=](const char* v) { return ParseWhole(v, lo, hi, out); });
}

Options& Options::Number(const char* name, double lo, double hi, double* out) {
  return Value(name, NumberRule(lo, hi), [=](const char* v) { return ParseNumber(v, lo, hi, out); });
}

Options& Options::Number(const char* name, double lo, double hi, float* out) {
  return Value(name, NumberRule(lo, hi), [=](const char* v) { return ParseNumber(v, lo, hi, out); });
}

Options& Options::Text(const char* name, std::string* out) {
  return Value(name, "a non-empty text", [=](const char* v) {
    if (!*v) return false;
    *out = v;
    return true;
  });
}

Options& Options::Flag(const char* name, bool* out) {
  // An empty rule is what makes Parse treat this option as taking no value; the lambda always
  // returns true.
  options_.push_back({name, "", [=](const char*) { return *out = true; }});
  return *this;
}

Options& Options::Operand(const char* name, const char* description, std::string* out) {
  operands_.push_back({name, description, out});
  return *this;
}

Options& Options::Streams(FILE* out, FILE* err) {
  out_ = out;
  err_ = err;
  return *this;
}

int Options::Refuse(const std::string& what, const std::string& rule, const char* value) const {
  std::fprintf(err_, "%s: %s %s refused: it must be %s\n", program_.c_str(), what.c_str(), Quoted(value).c_str(),
               rule.c_str());
  return 2;
}

std::optional<int> Options::Parse(int argc, char** argv) const {
  size_t operands = 0;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // A bare argument fills the next operand while any are left. Once all are filled it falls
    // through and is reported as unknown. Anything starting with '-' is always matched as an
    // option.
    if (arg[0] != '-' && operands < operands_.size()) {
      *operands_[operands++].out = arg;
      continue;
    }
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      std::fputs(usage_.c_str(), out_);
      // Arguments after --help or --version are not read, but any refusal earlier on the line has
      // already ended the parse.
      return 0;
    }
    if (std::strcmp(arg, "--version") == 0) {
      std::fprintf(out_, "%s %s\n", program_.c_str(), LUMICORE_VERSION);
      return 0;
    }
    const Option* option = nullptr;
    for (const Option& o : options_)
      if (o.name == arg) option = &o;
    if (!option) {
      std::string allowed;
      // Each name is followed by ", " so the line reads "takes OUTDIR, --size, --help or
      // --version".
      for (const Operand_& o : operands_) allowed += o.name + ", ";
      for (const Option& o : options_) allowed += o.name + ", ";
      std::fprintf(err_, "%s: unknown argument %s (%s takes %s--help or --version)\n", program_.c_str(),
                   Quoted(arg).c_str(), program_.c_str(), allowed.c_str());
      return 2;
    }
    if (option->rule.empty()) {
      option->accept(nullptr);
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(err_, "%s: %s needs a value, %s\n", program_.c_str(), arg, option->rule.c_str());
      return 2;
    }
    // The next argument is taken as the value even when it starts with '-', so "--angle -30"
    // works.
    const char* value = argv[++i];
    if (!option->accept(value)) return Refuse(option->name, option->rule, value);
  }
  if (operands < operands_.size()) {
    // Only the first missing operand is reported.
    const Operand_& missing = operands_[operands];
    std::fprintf(err_, "%s: %s is missing: %s\n", program_.c_str(), missing.name.c_str(),
                 missing.description.c_str());
    return 2;
  }
  return std::nullopt;
}

}  // namespace umbrafield::cli
