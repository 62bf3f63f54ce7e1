/*
 * Reads a multileader group by group and turns its leaders into drawable geometry.
 * MultileaderReader is a state machine: Feed first completes a point whose x has just come, then
 * passes the group to the section that `where_` names. The same code means different things in
 * different sections, so the groups must be fed in the order they stand in the entity. The free
 * functions work on the data once read: MleaderLinePath gathers a line's points,
 * MleaderSplineCurve makes a smooth curve of fit points, and MleaderArrowhead shortens a path to
 * make room for its arrowhead.
 */
#include "geometry/multileader.h"

#include <cstddef>

#include "geometry/bspline.h"
#include "geometry/leader.h"

namespace orvin::geometry {
namespace {

// NaN fails both comparisons and gives 0 as well. The range is checked first because casting a
// double that the integer cannot hold is undefined; a fraction is cut off, so 2.9 gives 2.
long IntOf(double value) {
  // Out of range values say nothing usable; 0 is every flag's default.
  return value > -2147483648.0 && value < 2147483648.0 ? static_cast<long>(value) : 0;
}

}  // namespace

// A point arrives as three groups: after an x with code 12, code 22 sets y and 32 sets z.
void MultileaderReader::Feed(int code, std::string_view text, double value) {
  // The y and z of the point whose x came last.
  if (target_ != nullptr && (code == point_ + 10 || code == point_ + 20)) {
    (code == point_ + 10 ? target_->y : target_->z) = value;
    return;
  }
  // Cleared before anything else is handled, as the steps below may replace `*out_` or grow the
  // vectors that `target_` points into.
  target_ = nullptr;
  if (code == 300 && text == "CONTEXT_DATA{") {
    Multileader fresh;
    // These four come from the entity's own groups, which may stand before the context, so they
    // are carried over. All else starts afresh, and a second context replaces the first instead of
    // adding to it.
    fresh.leader_type = out_->leader_type;
    fresh.dogleg = out_->dogleg;
    fresh.arrow_handle = std::move(out_->arrow_handle);
    fresh.arrows = std::move(out_->arrows);
    *out_ = std::move(fresh);
    out_->has_context = true;
    where_ = Where::kContext;
    return;
  }
  if (where_ == Where::kEntity) {
    switch (code) {
      case 170: out_->leader_type = IntOf(value); break;
      case 291: out_->dogleg = IntOf(value) != 0; break;
      case 342: out_->arrow_handle = std::string(text); break;
      case 94: out_->arrows.push_back({IntOf(value), std::string()}); break;
      case 345:
        // A 94 opens an entry and the 345 after it fills in the handle; a 345 without an entry
        // waiting for one is ignored.
        if (!out_->arrows.empty() && out_->arrows.back().handle.empty()) {
          out_->arrows.back().handle = std::string(text);
        }
        break;
      default: break;
    }
    return;
  }
  // Tested ahead of the sections, so it closes the context even from within a text, a block or a
  // leader.
  if (code == 301) {
    where_ = Where::kEntity;
    return;
  }
  if (where_ == Where::kText) {
    // Text and block have no end marker: the first code they do not know ends them and is then
    // read as one of the context's.
    if (FeedText(code, text, value)) return;
    where_ = Where::kContext;
  } else if (where_ == Where::kBlock) {
    if (FeedBlock(code, text, value)) return;
    where_ = Where::kContext;
  }
  if (where_ == Where::kLeader || where_ == Where::kLine) {
    FeedLeader(code, text, value);
    return;
  }
  FeedContext(code, text, value);
}

void MultileaderReader::FeedContext(int code, std::string_view text, double value) {
  switch (code) {
    case 40: out_->scale = value; break;
    case 41: out_->text_height = value; break;
    case 140: out_->arrow_size = value; break;
    case 290:
      // A 1 opens the section with empty content; with any other value the codes that follow stay
      // with the context.
      if (IntOf(value) == 1) {
        out_->text = MleaderText();
        out_->text.present = true;
        where_ = Where::kText;
      }
      break;
    case 296:
      if (IntOf(value) == 1) {
        out_->block = MleaderBlock();
        out_->block.present = true;
        where_ = Where::kBlock;
      }
      break;
    case 302:
      if (text == "LEADER{") {
        out_->leaders.emplace_back();
        where_ = Where::kLeader;
      }
      break;
    default: break;
  }
}

bool MultileaderReader::FeedText(int code, std::string_view text, double value) {
  MleaderText& content = out_->text;
  switch (code) {
    // Contents may come in several pieces, which are joined in order.
    case 304: content.contents.append(text); return true;
    case 340: content.style_handle = std::string(text); return true;
    case 12: target_ = &content.insertion; break;
    case 13: target_ = &content.direction; break;
    case 43: content.width = value; return true;
    case 45: content.line_spacing = value; return true;
    case 171: content.attachment = IntOf(value); return true;
    // The other codes of the text: normal, rotation, heights, colours,
    // flow, background and columns.
    case 11: case 21: case 31: case 42: case 44: case 170: case 90: case 172: case 91:
    case 141: case 92: case 291: case 292: case 173: case 293: case 142: case 143: case 294:
    case 144: case 295:
      // Accepted though unused: returning false would end the section, and a 171 or 45 after it
      // would go to FeedContext, which ignores both.
      return true;
    default: return false;
  }
  // Reached by the point codes alone. The x resets y and z to 0, so a point given without them is
  // still complete.
  point_ = code;
  *target_ = Vec3{value, 0.0, 0.0};
  return true;
}

// Keeps to the same contract as FeedText: true means the code was taken, false ends the section.
bool MultileaderReader::FeedBlock(int code, std::string_view text, double value) {
  MleaderBlock& content = out_->block;
  switch (code) {
    case 341: content.record_handle = std::string(text); return true;
    case 14: target_ = &content.normal; break;
    case 15: target_ = &content.insertion; break;
    case 16: target_ = &content.scale; break;
    case 46: content.rotation = value; return true;
    case 93: case 47: return true;  // colour, matrix
    default: return false;
  }
  point_ = code;
  *target_ = Vec3{value, 0.0, 0.0};
  return true;
}

void MultileaderReader::FeedLeader(int code, std::string_view text, double value) {
  // There is a leader to take, since the leader states are entered only after one is added; the
  // same holds for the lines in the kLine state.
  MleaderLeader& leader = out_->leaders.back();
  if (where_ == Where::kLine) {
    MleaderLine& line = leader.lines.back();
    if (code == 305) {
      where_ = Where::kLeader;
    } else if (code == 303) {
      // Closes the leader together with the line when the line's own end has not come.
      where_ = Where::kContext;
    } else if (code == 10) {
      line.vertices.push_back(Vec3{value, 0.0, 0.0});
      target_ = &line.vertices.back();
      point_ = 10;
    } else if (code == 91) {
      line.index = IntOf(value);
    }
    return;
  }
  switch (code) {
    case 303: where_ = Where::kContext; break;
    case 304:
      if (text == "LEADER_LINE{") {
        leader.lines.emplace_back();
        where_ = Where::kLine;
      }
      break;
    case 302:
      // A new leader may open before the last one was closed; the state stays and later groups go
      // to the new one.
      if (text == "LEADER{") out_->leaders.emplace_back();
      break;
    case 10:
      leader.last_point = Vec3{value, 0.0, 0.0};
      target_ = &leader.last_point;
      point_ = 10;
      break;
    case 11:
      leader.dogleg_direction = Vec3{value, 0.0, 0.0};
      target_ = &leader.dogleg_direction;
      point_ = 11;
      break;
    // The same code is the overall scale in FeedContext.
    case 40: leader.dogleg_length = value; break;
    case 271: leader.vertical = IntOf(value) == 1; break;
    default: break;
  }
}

void MleaderLinePath(const MleaderLeader& leader, const MleaderLine& line, MleaderPath kind,
                     std::vector<Vec3>* out) {
  // `out` may already hold other points; a repeat is looked for only among those this call adds.
  const std::size_t start = out->size();
  auto add = [out, start](Vec3 p) {
    if (out->size() == start || !(out->back() == p)) out->push_back(p);
  };
  for (const Vec3& v : line.vertices) add(v);
  const Vec3 direction = Normalized(leader.dogleg_direction);
  const bool dogleg = kind != MleaderPath::kStraight && !leader.vertical &&
                      leader.dogleg_length > 0.0 && Length(direction) > 0.0;
  // With the last point at (10, 0) and a dogleg of 2 along x, kStraight ends at (10, 0), kDogleg
  // goes through it to (12, 0), and any other kind goes directly to (12, 0). Without a usable
  // dogleg each kind ends at the last point.
  if (!dogleg || kind == MleaderPath::kDogleg) add(leader.last_point);
  if (dogleg) add(leader.last_point + leader.dogleg_length * direction);
}

bool MleaderSplineCurve(const MleaderLeader& leader, const std::vector<Vec3>& fit,
                        double tolerance, std::vector<Vec3>* out, double relative) {
  std::vector<Vec3> points;
  for (const Vec3& v : fit) {
    // Equal neighbours are dropped, as they would make a chord of zero length and so a tangent
    // without direction.
    if (points.empty() || !(points.back() == v)) points.push_back(v);
  }
  if (points.size() < 2) return false;
  const Vec3 start = points[1] - points[0];
  const Vec3 side = Normalized(leader.dogleg_direction);
  const bool along_dogleg = !leader.vertical && leader.dogleg_length > 0.0 && Length(side) > 0.0;
  // The curve runs into the dogleg in the dogleg's direction, or else follows its last chord.
  const Vec3 end = along_dogleg ? side : points.back() - points[points.size() - 2];
  BSpline curve;
  // Two points make a straight line and need no fitting. Where fitting or repair fails, the plain
  // points are output instead, and the result is still true.
  if (points.size() == 2 || !InterpolateFitPoints(points, &start, &end, &curve) ||
      !Repair(&curve)) {
    out->insert(out->end(), points.begin(), points.end());
    return true;
  }
  FlattenBSpline(curve, tolerance, out, relative);
  return true;
}

bool MleaderArrowhead(std::vector<Vec3>* path, double size, std::array<Vec3, 3>* triangle) {
  // The triangle is made from the path as given, so this must come before the tip is moved.
  if (path->size() < 2 || !LeaderArrowhead(*path, size, triangle)) return false;
  Vec3& tip = (*path)[0];
  const Vec3 along = (*path)[1] - tip;
  const double length = Length(along);
  // A path from (0, 0) to (10, 0) with size 2 now starts at (2, 0). A first segment no longer than
  // the arrowhead is left as it is.
  if (length > size) tip = tip + (size / length) * along;
  return true;
}

}  // namespace orvin::geometry
