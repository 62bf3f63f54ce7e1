// Fuzz target: the fill decomposition and the pattern lines over any
// boundary. The bytes are read as loops of small integer points (so points
// repeat, touch and line up often), a hatch style, pattern families (their
// base points near or very far) and the bounds. Neither function may crash, hang or exceed its bound; every
// piece of a fill is convex with three or four corners, and no piece
// reaches outside the loops' box.
//
// note [fuzzed boundaries]: the checks hold for crossing and degenerate
// loops too, where the region itself is not well defined.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "geometry/fill_region.h"
#include "geometry/hatch_pattern.h"

namespace {

using orvin::geometry::Vec2;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_fill: %s\n", what);
  std::abort();
}

class Bytes {
 public:
  Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  [[nodiscard]] bool Done() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int Small() { return static_cast<int8_t>(Byte()); }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  const auto style = static_cast<orvin::geometry::FillStyle>(in.Byte() % 3);
  const std::size_t max_pieces = 1 + in.Byte() % 64 * 16;
  const std::size_t max_dashes = 1 + in.Byte() * 64u;
  const int families = in.Byte() % 4;
  // Pattern families: angle in 15-degree steps, base, offset and up to
  // four dashes, in small units.
  std::vector<orvin::geometry::PatternLine> lines;
  for (int f = 0; f < families; ++f) {
    orvin::geometry::PatternLine line;
    line.angle = 15.0 * in.Small();
    line.base = Vec2{in.Small() / 4.0, in.Small() / 4.0};
    line.offset = Vec2{in.Small() / 8.0, in.Small() / 8.0};
    // The byte's rest moves the base point up to 2^59 times as far out, past
    // where a double still counts the periods and lines one by one.
    const uint8_t dash_byte = in.Byte();
    const int dashes = dash_byte % 5;
    line.base = std::ldexp(1.0, dash_byte / 5 % 60) * line.base;
    for (int d = 0; d < dashes; ++d) line.dashes.push_back(in.Small() / 8.0);
    lines.push_back(line);
  }
  // Loops: a point is two signed bytes; the pair (-128, -128) ends a loop.
  std::vector<std::vector<Vec2>> loops(1);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double lx = kInf, ly = kInf, hx = -kInf, hy = -kInf;
  while (!in.Done()) {
    const int x = in.Small();
    const int y = in.Small();
    if (x == -128 && y == -128) {
      loops.emplace_back();
      continue;
    }
    loops.back().push_back(Vec2{static_cast<double>(x), static_cast<double>(y)});
    lx = std::min(lx, static_cast<double>(x));
    hx = std::max(hx, static_cast<double>(x));
    ly = std::min(ly, static_cast<double>(y));
    hy = std::max(hy, static_cast<double>(y));
  }

  std::vector<orvin::geometry::FillPiece> pieces;
  const orvin::geometry::FillOutcome fill =
      orvin::geometry::DecomposeFill(loops, style, max_pieces, &pieces);
  if (pieces.size() > max_pieces) Fail("more pieces than allowed");
  if (fill != orvin::geometry::FillOutcome::kDone && !pieces.empty()) Fail("pieces of a refused fill");
  // The grid the decomposition decides on is 2^26 steps over the box: a
  // corner may turn the other way by that much in the loops' own values.
  const double slack = 1e-6 * std::max(hx - lx, hy - ly) * std::max(hx - lx, hy - ly);
  for (const orvin::geometry::FillPiece& p : pieces) {
    if (p.count < 3 || p.count > 4) Fail("a piece of fewer than 3 or more than 4 corners");
    for (int k = 0; k < p.count; ++k) {
      const Vec2 a = p.corners[static_cast<std::size_t>(k)];
      const Vec2 b = p.corners[static_cast<std::size_t>((k + 1) % p.count)];
      const Vec2 c = p.corners[static_cast<std::size_t>((k + 2) % p.count)];
      if (a.x < lx || a.x > hx || a.y < ly || a.y > hy) Fail("a corner outside the loops' box");
      if (orvin::geometry::Cross(b - a, c - b) < -slack) Fail("a piece that is not convex");
    }
  }
  std::vector<orvin::geometry::PatternDash> dashes;
  (void)orvin::geometry::PatternDashes(loops, style, lines, max_dashes, &dashes);
  if (dashes.size() > max_dashes) Fail("more dashes than allowed");
  return 0;
}
