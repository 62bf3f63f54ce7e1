/*
 * Lays families of parallel lines over closed loops and keeps the dashes that fall in the filled
 * area. PatternDashes finds each loop's direction, then for one family at a time gathers the
 * crossings of its lines with the loop edges, sorts them by line and position, and walks them with
 * a running winding count. Stretches that the fill style accepts go to a Dasher, which repeats the
 * dash sequence over them. Every family's Dasher writes to the same `out`, so `max_dashes` bounds
 * the sum over all families, not each one.
 */
#include "geometry/hatch_pattern.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "geometry/angles.h"

namespace orvin::geometry {
namespace {

struct Crossing {
  int64_t line;
  double along;  // from the line's own origin, in the family's direction
  int winding;
};

bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

class Dasher {
 public:
  // Keeps a reference to `line`, which must outlive the Dasher. `max` is compared with the whole
  // size of `out`, including what earlier families wrote.
  Dasher(const PatternLine& line, Vec2 direction, std::size_t max, std::vector<PatternDash>* out)
      : line_(line), d_(direction), max_(max), out_(out) {
    // Gaps count by their length and dots add nothing: dashes {2, -1, 0} repeat every 3.
    for (const double v : line.dashes) period_ += std::fabs(v);
  }

  // Writes the dashes of line `k` between `from` and `to` (along it); false
  // when the bound is reached.
  bool Interval(int64_t k, double from, double to) {
    const Vec2 origin = line_.base + static_cast<double>(k) * line_.offset;
    // A sequence of dots alone has no length to repeat over or to divide by, so it is drawn
    // unbroken, like an empty one.
    if (line_.dashes.empty() || !(period_ > 0.0)) return Put(origin, from, to);
    const double first = std::floor(from / period_);
    const double last = std::floor(to / period_);
    // Negated so that a NaN also stops here; passing it also keeps the cast below in range.
    if (!(last - first < static_cast<double>(max_))) return false;
    // Counted in whole periods: far from the line's origin, adding 1.0 to
    // the period's number would leave it unchanged.
    const auto periods = static_cast<std::size_t>(last - first);
    for (std::size_t j = 0; j <= periods; ++j) {
      // With dashes {2, -1}, from 4 to 8: the period is 3 and the periods tried are 1 and 2. The
      // first dash, 3 to 5, is cut to 4 to 5; the second, 6 to 8, stays whole.
      double at = (first + static_cast<double>(j)) * period_;
      for (const double v : line_.dashes) {
        const double length = std::fabs(v);
        if (v > 0.0) {
          const double a = std::max(at, from);
          const double b = std::min(at + length, to);
          if (a < b && !Put(origin, a, b)) return false;
        } else if (v == 0.0 && at >= from && at <= to) {
          if (!Put(origin, at, at)) return false;
        }
        at += length;
      }
    }
    return true;
  }

 private:
  bool Put(Vec2 origin, double a, double b) {
    if (out_->size() >= max_) return false;
    out_->push_back({origin + a * d_, origin + b * d_});
    return true;
  }

  const PatternLine& line_;
  Vec2 d_;
  std::size_t max_;
  std::vector<PatternDash>* out_;
  double period_ = 0.0;
};

}  // namespace

PatternOutcome PatternDashes(const std::vector<std::vector<Vec2>>& loops, FillStyle style,
                             const std::vector<PatternLine>& lines, std::size_t max_dashes,
                             std::vector<PatternDash>* out) {
  out->clear();
  for (const auto& loop : loops) {
    for (const Vec2 p : loop) {
      if (!Finite(p)) return PatternOutcome::kNotFinite;
    }
  }
  // Each loop's direction (note [fill rule]).
  std::vector<int> sense(loops.size(), 1);
  for (std::size_t l = 0; l < loops.size(); ++l) {
    double twice = 0.0;
    const auto& loop = loops[l];
    // Sums to twice the signed area. An empty loop never reaches the modulo by its size.
    for (std::size_t k = 0; k < loop.size(); ++k) twice += Cross(loop[k], loop[(k + 1) % loop.size()]);
    sense[l] = twice < 0.0 ? -1 : 1;
  }
  std::vector<Crossing> crossings;
  for (const PatternLine& family : lines) {
    if (!std::isfinite(family.angle) || !Finite(family.base) || !Finite(family.offset)) {
      return PatternOutcome::kNotFinite;
    }
    bool draws = family.dashes.empty();
    for (const double v : family.dashes) {
      if (!std::isfinite(v)) return PatternOutcome::kNotFinite;
      draws = draws || v >= 0.0;
    }
    // Skipped only after all values were tested, so a gap that is not finite is still reported.
    if (!draws) continue;
    const double radians = Radians(family.angle);
    const Vec2 d{std::cos(radians), std::sin(radians)};
    const Vec2 n = Perp(d);
    PatternLine line = family;
    double spacing = Dot(line.offset, n);
    // Turning the offset round only renumbers the lines, k becoming -k, and lets the numbers grow
    // with the height along `n`. The Dasher must get this turned copy, since the crossings carry
    // its numbers.
    if (spacing < 0.0) {
      line.offset = -line.offset;
      spacing = -spacing;
    }
    if (!(spacing > 0.0)) continue;
    const double h0 = Dot(line.base, n);
    // How far each line's origin slides along `d` from the one before; taken off below so that
    // `along` starts at the line's own origin.
    const double shift = Dot(line.offset, d);
    // The lines across the loops' box, and the crossings they make.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const auto& loop : loops) {
      for (const Vec2 p : loop) {
        low = std::min(low, Dot(p, n));
        high = std::max(high, Dot(p, n));
      }
    }
    if (!(low <= high)) continue;
    // Limits the number of lines before any crossing is computed; an overflowing quotient fails as
    // well.
    if (!((high - low) / spacing < static_cast<double>(max_dashes))) return PatternOutcome::kTooMany;
    // note [far pattern origin]: the lines are numbered from the family's
    // base point; one so far across the lines from the loops that their
    // numbers leave the doubles' whole numbers cannot place them.
    constexpr double kWhole = 9007199254740992.0;  // 2^53
    if (!(std::fabs((low - h0) / spacing) < kWhole && std::fabs((high - h0) / spacing) < kWhole)) {
      return PatternOutcome::kNotFinite;
    }
    crossings.clear();
    for (std::size_t l = 0; l < loops.size(); ++l) {
      const auto& loop = loops[l];
      for (std::size_t k = 0; k < loop.size(); ++k) {
        const Vec2 p = loop[k];
        const Vec2 q = loop[(k + 1) % loop.size()];
        const double hp = Dot(p, n);
        const double hq = Dot(q, n);
        if (hp == hq) continue;
        const double lo = std::min(hp, hq);
        const double hi = std::max(hp, hq);
        // Reversing a loop that has area flips both the edge's sense and `sense[l]`, so its
        // windings do not depend on how it was drawn.
        const int winding = hq > hp ? -sense[l] : sense[l];
        const auto first = static_cast<int64_t>(std::ceil((lo - h0) / spacing)) - 1;
        const auto last = static_cast<int64_t>(std::floor((hi - h0) / spacing)) + 1;
        for (int64_t i = first; i <= last; ++i) {
          const double h = h0 + static_cast<double>(i) * spacing;
          if (!(lo <= h && h < hi)) continue;
          if (crossings.size() >= 4 * max_dashes) return PatternOutcome::kTooMany;
          const Vec2 x = p + ((h - hp) / (hq - hp)) * (q - p);
          crossings.push_back({i, Dot(x - line.base, d) - static_cast<double>(i) * shift, winding});
        }
      }
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
      return a.line != b.line ? a.line < b.line : a.along < b.along;
    });
    Dasher dasher(line, d, max_dashes, out);
    int count = 0;
    for (std::size_t i = 0; i < crossings.size(); ++i) {
      if (i == 0 || crossings[i].line != crossings[i - 1].line) count = 0;
      count += crossings[i].winding;
      const bool last_of_line = i + 1 == crossings.size() || crossings[i + 1].line != crossings[i].line;
      // The last crossing of a line opens no stretch, and testing it first keeps the reads of `i +
      // 1` on the same line.
      if (last_of_line || !IsFilled(style, count)) continue;
      // Crossings at one position, as at a loop's lowest tip where both edges count, leave nothing
      // to draw between them.
      if (crossings[i + 1].along > crossings[i].along &&
          !dasher.Interval(crossings[i].line, crossings[i].along, crossings[i + 1].along)) {
        out->clear();
        return PatternOutcome::kTooMany;
      }
    }
  }
  return PatternOutcome::kDone;
}

}  // namespace orvin::geometry
