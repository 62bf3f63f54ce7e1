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

// Reads a number at [p, end); returns the end of it, or nullptr.
const char* NumberAt(const char* p, const char* end, double& value);

// The fields of a record, taken one at a time from the left.
class FieldCursor {
 public:
  explicit FieldCursor(std::string_view rest) : p_(rest.data()), end_(rest.data() + rest.size()) {}

  bool Number(double& value) {
    while (p_ != end_ && IsBlank(*p_)) ++p_;
    const char* after = NumberAt(p_, end_, value);
    if (after == nullptr || (after != end_ && !IsBlank(*after))) return false;
    p_ = after;
    return value <= kLargest && value >= -kLargest;
  }
  bool Integer(int& value) {
    while (p_ != end_ && IsBlank(*p_)) ++p_;
    const char* p = p_;
    const bool negative = p != end_ && *p == '-';
    if (negative) ++p;
    const char* const digits = p;
    int magnitude = 0;
    while (p != end_ && IsDigit(*p) && p - digits < 9) magnitude = magnitude * 10 + (*p++ - '0');
    if (p == digits || (p != end_ && !IsBlank(*p))) return false;
    value = negative ? -magnitude : magnitude;
    p_ = p;
    return true;
  }
  std::string_view rest() const { return std::string_view(p_, static_cast<std::size_t>(end_ - p_)); }

 private:
  const char* p_;
  const char* end_;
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

namespace {

// Adds the exponent written at [p, end) ("e-3"), if any, to `exponent`;
// returns the end of it (p when there is none).
const char* ExponentAt(const char* p, const char* end, int& exponent) {
  if (p == end || (*p != 'e' && *p != 'E')) return p;
  const char* q = p + 1;
  bool negative = false;
  if (q != end && (*q == '-' || *q == '+')) {
    negative = *q == '-';
    ++q;
  }
  if (q == end || !IsDigit(*q)) return p;
  int written = 0;
  for (; q != end && IsDigit(*q); ++q) {
    if (written < 100000) written = written * 10 + (*q - '0');
  }
  exponent += negative ? -written : written;
  return q;
}

const char* NumberAt(const char* p, const char* end, double& value) {
  const char* const begin = p;
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  // All digits go into the mantissa; more than 19 of them take the C
  // library's path below.
  std::uint64_t mantissa = 0;
  const char* const digits_begin = p;
  while (p != end && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
  std::ptrdiff_t digits = p - digits_begin;
  int exponent = 0;
  if (p != end && *p == '.') {
    ++p;
    const char* const fraction_begin = p;
    while (p != end && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    exponent = -static_cast<int>(std::min<std::ptrdiff_t>(p - fraction_begin, 100000));
    digits += p - fraction_begin;
  }
  const bool any_digit = digits > 0;
  const bool exact = digits <= 19;
  if (!any_digit) return nullptr;
  p = ExponentAt(p, end, exponent);
  // Exact mantissas and small exponents give the correctly rounded value in
  // one multiplication or division; the rest goes through the C library.
  if (exact && mantissa < (std::uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
    double magnitude = static_cast<double>(mantissa);
    magnitude = exponent < 0 ? magnitude / kExactPowers[-exponent]
                             : magnitude * kExactPowers[exponent];
    value = negative ? -magnitude : magnitude;
    return p;
  }
  char copy[400];
  const std::size_t length = static_cast<std::size_t>(p - begin);
  if (length >= sizeof copy) {
    value = negative ? -HUGE_VAL : HUGE_VAL;
    return p;
  }
  std::memcpy(copy, begin, length);
  copy[length] = '\0';
  value = std::strtod(copy, nullptr);
  return p;
}

}  // namespace

std::size_t ParseNumber(std::string_view text, double& value) {
  const char* after = NumberAt(text.data(), text.data() + text.size(), value);
  return after == nullptr ? 0 : static_cast<std::size_t>(after - text.data());
}

namespace {

// The numbers after the layer of the kinds that hold only numbers.
int NumberCount(char kind) {
  switch (kind) {
    case 'p':
      return 2;
    case 'c':
    case 't':
      return 4;
    case 'a':
      return 6;
    default:
      return 0;
  }
}

}  // namespace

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
    case 'c':
    case 'a':
    case 't':
    case 'f':
      if (!fields.Integer(record.layer) || !Numbers(fields, record.v, NumberCount(kind))) {
        return false;
      }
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
