#include "view/records.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace orvin::view {
namespace {

// Powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Values beyond this size (in the units written) are not drawing coordinates:
// the converter writes 16-bit layers and coordinates of at most a few
// million, and larger ones would overflow the picture transforms.
constexpr double kLargest = 1e15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The fields of a record, taken one at a time from the left.
class FieldCursor {
 public:
  explicit FieldCursor(std::string_view rest) : rest_(rest) {}

  bool Number(double& value) {
    SkipBlanks();
    const std::size_t taken = ParseNumber(rest_, value);
    if (taken == 0) return false;
    if (taken < rest_.size() && !IsBlank(rest_[taken])) return false;
    rest_.remove_prefix(taken);
    return std::fabs(value) <= kLargest;
  }
  bool Integer(int& value) {
    double real = 0.0;
    if (!Number(real) || real != std::floor(real) || std::fabs(real) > 1e9) return false;
    value = static_cast<int>(real);
    return true;
  }
  void SkipBlanks() {
    while (!rest_.empty() && IsBlank(rest_.front())) rest_.remove_prefix(1);
  }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

bool Numbers(FieldCursor& fields, double* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!fields.Number(values[i])) return false;
  }
  return true;
}

// note [placement name]
// An "m" record is "m layer x y scale rotation 0 NAME 0 0 0. 0". The name is
// written as it is and may hold blanks, so it is what stands between the
// constant 0 after the rotation and the fixed tail " 0 0 0. 0"; a line
// without that tail takes the next word as the name.
bool PlacementName(FieldCursor& fields, std::string_view& name) {
  double constant = 0.0;
  if (!fields.Number(constant)) return false;
  if (fields.rest().empty() || !IsBlank(fields.rest().front())) return false;
  std::string_view rest = fields.rest().substr(1);
  constexpr std::string_view kTail = " 0 0 0. 0";
  while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
  if (rest.size() > kTail.size() && rest.ends_with(kTail)) {
    name = rest.substr(0, rest.size() - kTail.size());
  } else {
    const std::size_t end = rest.find_first_of(" \t");
    name = rest.substr(0, end);
  }
  return !name.empty();
}

}  // namespace

std::size_t ParseNumber(std::string_view text, double& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint64_t mantissa = 0;
  int digits = 0;     // significant digits kept in the mantissa
  int exponent = 0;   // power of ten to apply to the mantissa
  bool any_digit = false;
  bool exact = true;  // false when digits were dropped from the mantissa
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    any_digit = true;
    if (digits < 19) {
      mantissa = mantissa * 10 + static_cast<unsigned>(text[i] - '0');
      if (mantissa != 0) ++digits;
    } else {
      ++exponent;
      exact = false;
    }
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      any_digit = true;
      if (digits < 19) {
        mantissa = mantissa * 10 + static_cast<unsigned>(text[i] - '0');
        if (mantissa != 0) ++digits;
        --exponent;
      } else {
        exact = false;
      }
    }
  }
  if (!any_digit) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool exponent_negative = false;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) {
      exponent_negative = text[j] == '-';
      ++j;
    }
    if (j < text.size() && IsDigit(text[j])) {
      int written = 0;
      for (; j < text.size() && IsDigit(text[j]); ++j) {
        if (written < 100000) written = written * 10 + (text[j] - '0');
      }
      exponent += exponent_negative ? -written : written;
      i = j;
    }
  }
  // Exact mantissas and small exponents give the correctly rounded value in
  // one multiplication or division; the rest goes through the C library.
  if (exact && mantissa < (std::uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
    double magnitude = static_cast<double>(mantissa);
    magnitude = exponent < 0 ? magnitude / kExactPowers[-exponent]
                             : magnitude * kExactPowers[exponent];
    value = negative ? -magnitude : magnitude;
    return i;
  }
  char copy[400];
  if (i >= sizeof copy) {
    value = negative ? -HUGE_VAL : HUGE_VAL;
    return i;
  }
  std::memcpy(copy, text.data(), i);
  copy[i] = '\0';
  value = std::strtod(copy, nullptr);
  return i;
}

bool ParseRecord(std::string_view line, Record& record) {
  if (line.empty()) return false;
  const char kind = line.front();
  if (kind == '#') {
    record.kind = RecordKind::kComment;
    record.text = line.substr(1);
    return true;
  }
  if (line.size() < 2 || !IsBlank(line[1])) return false;
  FieldCursor fields(line.substr(1));
  record.text = {};
  switch (kind) {
    case 'l':
    case 'r':
    case 'e': {
      // "l layer x1 y1 x2 y2 0 width": the constant 0 stands between.
      double constant = 0.0;
      if (!fields.Integer(record.layer) || !Numbers(fields, record.v, 4) ||
          !fields.Number(constant) || !fields.Number(record.v[4])) {
        return false;
      }
      break;
    }
    case 'p':
      if (!fields.Integer(record.layer) || !Numbers(fields, record.v, 2)) return false;
      break;
    case 'c':
      if (!fields.Integer(record.layer) || !Numbers(fields, record.v, 4)) return false;
      break;
    case 'a':
      if (!fields.Integer(record.layer) || !Numbers(fields, record.v, 6)) return false;
      break;
    case 't':
      if (!fields.Integer(record.layer) || !Numbers(fields, record.v, 4)) return false;
      break;
    case 'f':
      if (!fields.Integer(record.layer)) return false;
      break;
    case 's': {
      // "s 1 more 0 #chunk": the chunk is everything after the '#'.
      int first = 0;
      int more = 0;
      int constant = 0;
      if (!fields.Integer(first) || !fields.Integer(more) || !fields.Integer(constant)) return false;
      std::string_view rest = fields.rest();
      if (rest.size() < 2 || rest[1] != '#') return false;
      record.layer = more;
      record.text = rest.substr(2);
      break;
    }
    case 'm':
      if (!fields.Integer(record.layer) || !Numbers(fields, record.v, 4) ||
          !PlacementName(fields, record.text)) {
        return false;
      }
      break;
    default:
      return false;
  }
  record.kind = static_cast<RecordKind>(kind);
  return true;
}

}  // namespace orvin::view
