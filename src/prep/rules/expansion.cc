#include "prep/rules/expansion.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/angles.h"
#include "geometry/arcs.h"
#include "geometry/far_out.h"
#include "prep/rules/curve_output.h"
#include "prep/rules/text.h"

namespace orvin::prep {

using geometry::Affine2;
using geometry::Affine3;
using geometry::Vec2;
using geometry::Vec3;

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Folds ASCII letters only, so the result does not depend on the locale: 'b' (98)
           // becomes 66, which is 'B'.
           return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
         });
}

void SetComputed(Entity& e, std::size_t index, double value) {
  char buffer[32];
  e.SetText(index, ComputedText(value, buffer));
}

/// The largest factor by which `m` stretches a direction.
double MaxStretch(const Affine2& m) {
  // This is the larger singular value. The squares of both sum to 2 * half and their product is
  // |det|, so the larger square is half + sqrt(half² - det²). For scales 3 and 4, half is 12.5 and
  // det 12, the inner root is 3.5, and sqrt(16) gives 4. The max with 0 catches rounding below
  // zero when both stretches are equal.
  const double half = 0.5 * (m.a * m.a + m.b * m.b + m.d * m.d + m.e * m.e);
  const double det = geometry::Determinant(m);
  return std::sqrt(half + std::sqrt(std::max(0.0, half * half - det * det)));
}

/// The angle in degrees, in [0, 360), of direction `v`.
double AngleOf(Vec2 v) {
  // atan2 gives values down to -180, which the output range does not allow: direction (0, -1)
  // comes as -90 and leaves as 270.
  return geometry::NormalizeDegrees(geometry::Degrees(std::atan2(v.y, v.x)));
}

Vec2 Direction(double degrees) {
  const geometry::CosSin cs = geometry::CosSinDegrees(degrees);
  return {cs.cos, cs.sin};
}

/// Moves the entities that the rules make of a block's body into the place
/// of its INSERT.
class TransformSink final : public EntitySink {
 public:
  TransformSink(RuleContext& context, const Affine3& map, const Inherited& inherited,
                EntitySink& out)
      : context_(context), map_(map), plane_(geometry::ProjectXy(map)), inherited_(inherited),
        out_(out) {
    // Both tests are needed: a map tilted out of the plane may still project to a similarity, yet
    // it does not keep circles circular in the drawing.
    similar_ = geometry::KeepsPlane(map) && geometry::IsSimilarity(plane_);
    mirror_ = geometry::IsMirror(plane_);
    // Widths and heights scale by the mean stretch when the map is no similarity.
    scale_ = similar_ ? std::hypot(plane_.a, plane_.d)
                      : std::sqrt(std::fabs(geometry::Determinant(plane_)));
  }

  void Emit(const Entity& entity) override;

 private:
  void Inherit(Entity& e) const;
  void MapPoints(Entity& e, std::size_t from, std::size_t to) const;
  void ScaleReal(Entity& e, int code, std::size_t from, std::size_t to) const;
  void Insert();
  void Curve();
  void Text();
  void Polyline();
  void FlattenedPolyline();
  void AddVertex(Entity& out, std::string_view layer, Vec3 p, bool with_z, double start_width,
                 double end_width) const;

  RuleContext& context_;  // where the INSERT stands
  Affine3 map_;
  Affine2 plane_;
  bool similar_ = true;
  bool mirror_ = false;
  double scale_ = 1.0;
  // Held by reference, so the caller's object must outlive the sink. A temporary passed to
  // ExpandBlock does, because the sink is local to that call.
  const Inherited& inherited_;
  EntitySink& out_;
  Entity buffer_;  // the entity being moved
  Entity made_;    // an entity made anew (a polyline for a curve, a placement)
};

void TransformSink::Emit(const Entity& entity) {
  const std::string_view kind = entity.kind();
  // An ATTDEF is the template of the INSERT's ATTRIBs, which carry the values.
  if (kind == "ATTDEF") return;
  uint64_t& expanded = ExpandedCount(context_);
  if (++expanded > kMaxExpandedEntities) {
    if (expanded == kMaxExpandedEntities + 1) {
      context_.report.Note(Rule::kInserts, entity.first_line(), "expansions of nested inserts",
                           "places each block once", "stops writing their entities past 250000");
    }
    return;
  }
  buffer_.Clear();
  buffer_.AddRange(entity, 0, entity.size());
  Inherit(buffer_);
  if (kind == "INSERT") {
    Insert();
  } else if (kind == "CIRCLE" || kind == "ARC") {
    Curve();
  } else if (kind == "TEXT" || kind == "ATTRIB" || kind == "SHAPE") {
    Text();
  } else if (kind == "POLYLINE") {
    Polyline();
  } else {
    for (std::size_t part = 0; part < buffer_.size(); part = buffer_.NextPart(part)) {
      MapPoints(buffer_, part, buffer_.NextPart(part));
    }
    out_.Emit(buffer_);
  }
}

// Layer 0, colour 0 (BYBLOCK) and linetype BYBLOCK take the INSERT's.
void TransformSink::Inherit(Entity& e) const {
  for (std::size_t i = 0; i < e.size(); ++i) {
    const std::string_view text = e.text(i);
    if (e.code(i) == 8 && text == "0") {
      e.SetText(i, inherited_.layer);
    } else if (e.code(i) == 62 && e.IntOr(62, 256, i, i + 1) == 0) {
      // An empty colour means the INSERT is BYLAYER, so BYBLOCK becomes 256. An INSERT that is
      // BYBLOCK itself passes on its 0, which an enclosing expansion can still resolve.
      e.SetText(i, inherited_.colour.empty() ? std::string_view("256") : inherited_.colour);
    } else if (e.code(i) == 6 && EqualsNoCase(text, "BYBLOCK")) {
      e.SetText(i, inherited_.linetype.empty() ? std::string_view("BYLAYER") : inherited_.linetype);
    }
  }
}

// Every point of the part: an x (10-18) with its y and z.
void TransformSink::MapPoints(Entity& e, std::size_t from, std::size_t to) const {
  for (std::size_t i = from; i < to; ++i) {
    const int code = e.code(i);
    if (code < 10 || code > 18) continue;
    const long y = e.Find(code + 10, from, to);
    if (y < 0) continue;
    const long z = e.Find(code + 20, from, to);
    // The point is read whole before any coordinate is written, since under a rotation the new x
    // depends on the old y.
    const Vec3 p = geometry::Apply(map_, PointOf(e, code, from, to));
    SetComputed(e, i, p.x);
    SetComputed(e, static_cast<std::size_t>(y), p.y);
    // An entity without a z stays without one, even when the map gives the point a height.
    if (z >= 0) SetComputed(e, static_cast<std::size_t>(z), p.z);
  }
}

void TransformSink::ScaleReal(Entity& e, int code, std::size_t from, std::size_t to) const {
  const long i = e.Find(code, from, to);
  // A missing pair stays missing; no scaled default is written in its place.
  if (i >= 0) SetComputed(e, static_cast<std::size_t>(i), e.RealOr(code, 0.0, from, to) * scale_);
}

// A nested INSERT: its map composed with this one's; placed when the record
// carries the composition, its block expanded under it otherwise.
void TransformSink::Insert() {
  const Block* block = context_.document.FindBlock(buffer_.TextOr(2, ""));
  if (block == nullptr) return;
  const std::size_t end = buffer_.NextPart(0);
  const Vec3 base = BasePoint(*block);
  const Affine3 inner = geometry::InsertMap(PointOf(buffer_, 10, 0, end), base,
                                            RealValue(buffer_, 41, 1.0, 0, end),
                                            RealValue(buffer_, 42, 1.0, 0, end),
                                            RealValue(buffer_, 43, 1.0, 0, end),
                                            RealValue(buffer_, 50, 0.0, 0, end));
  const Affine3 composed = geometry::Compose(map_, inner);
  const ExplodeMode mode = context_.options.explode;
  if (mode == ExplodeMode::kNever ||
      (mode == ExplodeMode::kNonuniform && Placeable(composed) && BlockResolves(context_, *block))) {
    made_.Clear();
    for (std::size_t i = 0; i < end; ++i) {
      const int code = buffer_.code(i);
      if ((code >= 10 && code <= 30 && code % 10 == 0) || (code >= 41 && code <= 43) || code == 50) {
        continue;
      }
      made_.Add(code, buffer_.text(i), buffer_.line(i));
    }
    AddPlacement(made_, composed, base, buffer_.Find(30, 0, end) >= 0);
    out_.Emit(made_);
    return;
  }
  RuleContext nested = context_.Nested(out_);
  ExpandBlock(nested, *block, composed, InheritedFrom(buffer_, 0, end), out_);
}

// note [curves under a map]: a similarity keeps a circle a circle, with its
// radius scaled; a mirror turns an arc's sense, so the images of its end and
// start angles become its start and end. Any other map makes an ellipse,
// written as a polyline through points of the source curve, mapped.
void TransformSink::Curve() {
  const bool arc = buffer_.kind() == "ARC";
  const std::size_t end = buffer_.size();
  const double radius = buffer_.RealOr(40, 0.0, 0, end);
  const double start = arc ? buffer_.RealOr(50, 0.0, 0, end) : 0.0;
  const double finish = arc ? buffer_.RealOr(51, 0.0, 0, end) : 360.0;
  if (similar_) {
    MapPoints(buffer_, 0, end);
    ScaleReal(buffer_, 40, 0, end);
    if (arc) {
      double a = AngleOf(geometry::ApplyLinear(plane_, Direction(start)));
      double b = AngleOf(geometry::ApplyLinear(plane_, Direction(finish)));
      if (mirror_) std::swap(a, b);
      SetComputed(buffer_, static_cast<std::size_t>(buffer_.Find(50, 0, end)), a);
      SetComputed(buffer_, static_cast<std::size_t>(buffer_.Find(51, 0, end)), b);
    }
    out_.Emit(buffer_);
    return;
  }
  double sweep = finish - start;
  if (arc) {
    sweep = geometry::NormalizeDegrees(sweep);
    if (sweep == 0.0) sweep = 360.0;
  }
  const Vec3 centre = PointOf(buffer_, 10, 0, end);
  const double stretch = MaxStretch(plane_);
  const double tolerance = ChordTolerance(context_, radius * stretch) / std::max(stretch, 1e-300);
  std::vector<Vec2> points;
  geometry::FlattenArc(geometry::Xy(centre), radius, geometry::Radians(start),
                       geometry::Radians(sweep), tolerance, &points, kOwnSizeFloor);
  if (!arc && points.size() > 1) points.pop_back();  // closed: the first point again
  const std::string layer(buffer_.TextOr(8, "0"));
  made_.Clear();
  made_.Add(0, "POLYLINE", buffer_.first_line());
  made_.Add(8, layer);
  for (std::size_t i = 1; i < end; ++i) {
    const int code = buffer_.code(i);
    if (code == 6 || code == 62 || code == 39) made_.Add(code, buffer_.text(i), buffer_.line(i));
  }
  AddPolylineHead(made_, !arc);
  for (const Vec2 p : points) AddVertex(made_, layer, {p.x, p.y, centre.z}, false, 0.0, 0.0);
  AddSeqend(made_, layer);
  out_.Emit(made_);
}

// note [text under a map]: the insertion (and alignment) point is mapped; the
// rotation is that of the mapped baseline; the height is what the mapped
// up direction stands above the baseline, the width factor follows the
// baseline's stretch against it.
void TransformSink::Text() {
  const std::size_t end = buffer_.NextPart(0);
  geometry::PlacedText placed;
  if (buffer_.kind() == "TEXT") {
    // Unmirrored over its mapped box: the text rules wrote it from the start
    // of its baseline.
    if (!MapPlacedText(buffer_, end, plane_, &placed)) return;
  }
  const double rotation = buffer_.RealOr(50, 0.0, 0, end);
  const Vec2 along = geometry::ApplyLinear(plane_, Direction(rotation));
  const Vec2 up = geometry::ApplyLinear(plane_, Direction(rotation + 90.0));
  const double length = geometry::Length(along);
  const double rise = length > 0.0 ? std::fabs(geometry::Cross(along, up)) / length : 0.0;
  MapPoints(buffer_, 0, end);
  const long height = buffer_.Find(40, 0, end);
  if (height >= 0) SetComputed(buffer_, static_cast<std::size_t>(height), buffer_.RealOr(40, 0.0, 0, end) * rise);
  const long angle = buffer_.Find(50, 0, end);
  if (angle >= 0 && length > 0.0) SetComputed(buffer_, static_cast<std::size_t>(angle), AngleOf(along));
  const long width = buffer_.Find(41, 0, end);
  if (width >= 0 && !similar_ && rise > 0.0) {
    SetComputed(buffer_, static_cast<std::size_t>(width), buffer_.RealOr(41, 1.0, 0, end) * length / rise);
  }
  if (buffer_.kind() == "TEXT") {
    const long x = buffer_.Find(10, 0, end);
    const long y = buffer_.Find(20, 0, end);
    if (x >= 0) SetComputed(buffer_, static_cast<std::size_t>(x), placed.start.x);
    if (y >= 0) SetComputed(buffer_, static_cast<std::size_t>(y), placed.start.y);
    if (height >= 0) SetComputed(buffer_, static_cast<std::size_t>(height), placed.height);
    if (angle >= 0) SetComputed(buffer_, static_cast<std::size_t>(angle), placed.rotation);
  }
  out_.Emit(buffer_);
}

void TransformSink::Polyline() {
  const std::size_t head_end = buffer_.NextPart(0);
  const long flags = buffer_.IntOr(70, 0, 0, head_end);
  bool bulged = false;
  for (std::size_t part = head_end; part < buffer_.size(); part = buffer_.NextPart(part)) {
    if (buffer_.RealOr(42, 0.0, part, buffer_.NextPart(part)) != 0.0) bulged = true;
  }
  // A bulge describes a circular arc, which an uneven map turns into an ellipse, so such a
  // polyline is flattened. Flags 16 and 64 mark polygon and polyface meshes, whose vertices are no
  // path of segments and must keep their number and order.
  if (bulged && !similar_ && (flags & (16 | 64)) == 0) {
    FlattenedPolyline();
    return;
  }
  // The head's 10 and 20 hold no point (its 30 is the elevation).
  ScaleReal(buffer_, 40, 0, head_end);
  ScaleReal(buffer_, 41, 0, head_end);
  for (std::size_t part = head_end; part < buffer_.size();) {
    const std::size_t next = buffer_.NextPart(part);
    if (buffer_.text(part) == "VERTEX") {
      MapPoints(buffer_, part, next);
      ScaleReal(buffer_, 40, part, next);
      ScaleReal(buffer_, 41, part, next);
      const long bulge = buffer_.Find(42, part, next);
      // The sign of a bulge tells the side on which the arc lies, and a mirror swaps the sides:
      // 0.5 becomes -0.5. Its size depends only on the arc's angle, so scaling leaves it alone.
      if (bulge >= 0 && mirror_) {
        SetComputed(buffer_, static_cast<std::size_t>(bulge), -buffer_.RealOr(42, 0.0, part, next));
      }
    }
    part = next;
  }
  out_.Emit(buffer_);
}

void TransformSink::AddVertex(Entity& out, std::string_view layer, Vec3 p, bool with_z,
                              double start_width, double end_width) const {
  // Points and widths are mapped and scaled here, so callers must pass them in block coordinates.
  const Vec3 q = geometry::Apply(map_, p);
  out.Add(0, "VERTEX");
  out.Add(8, layer);
  AddComputedReal(out, 10, q.x);
  AddComputedReal(out, 20, q.y);
  if (with_z) AddComputedReal(out, 30, q.z);
  AddComputedReal(out, 40, start_width * scale_);
  AddComputedReal(out, 41, end_width * scale_);
}

// A polyline with bulges under a map that is no similarity: each bulge
// becomes its chord vertices first, then every vertex is mapped.
void TransformSink::FlattenedPolyline() {
  struct Source {
    Vec3 point;
    double start_width, end_width, bulge;
    bool with_z;
  };
  std::vector<Source> vertices;
  const std::size_t head_end = buffer_.NextPart(0);
  const double elevation = buffer_.RealOr(30, 0.0, 0, head_end);
  for (std::size_t part = head_end; part < buffer_.size();) {
    const std::size_t next = buffer_.NextPart(part);
    if (buffer_.text(part) == "VERTEX") {
      Vec3 p = PointOf(buffer_, 10, part, next);
      const bool with_z = buffer_.Find(30, part, next) >= 0;
      if (!with_z) p.z = elevation;
      vertices.push_back({p, buffer_.RealOr(40, 0.0, part, next), buffer_.RealOr(41, 0.0, part, next),
                          buffer_.RealOr(42, 0.0, part, next), with_z});
    }
    part = next;
  }
  const bool closed = (buffer_.IntOr(70, 0, 0, head_end) & 1) != 0;
  const std::string layer(buffer_.TextOr(8, "0"));
  made_.Clear();
  made_.AddRange(buffer_, 0, head_end);
  ScaleReal(made_, 40, 0, head_end);
  ScaleReal(made_, 41, 0, head_end);
  const double stretch = MaxStretch(plane_);
  std::vector<geometry::WideVertex> chords;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Source& v = vertices[i];
    const bool last = i + 1 == vertices.size();
    if (last && !closed) {
      AddVertex(made_, layer, v.point, v.with_z, v.start_width, v.end_width);
      break;
    }
    const Source& w = vertices[last ? 0 : i + 1];
    const double chord = geometry::Distance(geometry::Xy(v.point), geometry::Xy(w.point));
    const double tolerance = ChordTolerance(context_, chord * stretch) / std::max(stretch, 1e-300);
    chords.clear();
    geometry::FlattenBulge(geometry::Xy(v.point), geometry::Xy(w.point), v.bulge, v.start_width,
                           v.end_width, tolerance, &chords, kOwnSizeFloor);
    for (const geometry::WideVertex& c : chords) {
      AddVertex(made_, layer, {c.point.x, c.point.y, v.point.z}, v.with_z, c.start_width, c.end_width);
    }
  }
  AddSeqend(made_, layer);
  out_.Emit(made_);
}

}  // namespace

uint64_t& ExpandedCount(const RuleContext& context) {
  return context.state.expanded[static_cast<int>(context.pass)][context.in_block ? 1 : 0];
}

Inherited InheritedFrom(const Entity& insert, std::size_t from, std::size_t to) {
  Inherited inherited;
  const std::string_view layer = insert.TextOr(8, "", from + 1, to);
  if (!layer.empty()) inherited.layer = layer;
  inherited.colour = insert.TextOr(62, "", from + 1, to);
  inherited.linetype = insert.TextOr(6, "", from + 1, to);
  // An empty linetype stands for BYLAYER, which is what Inherit writes back for it. BYBLOCK is
  // kept for an enclosing expansion to resolve.
  if (EqualsNoCase(inherited.linetype, "BYLAYER")) inherited.linetype.clear();
  return inherited;
}

double RealValue(const Entity& e, int code, double absent, std::size_t from, std::size_t to) {
  return e.Find(code, from, to) < 0 ? absent : e.RealOr(code, 0.0, from, to);
}

Vec3 BasePoint(const Block& block) {
  // Limits the search to the block's header, so that a 10 of the first entity is never taken for
  // the base point.
  const std::size_t head_end = block.pairs.NextPart(0);
  return PointOf(block.pairs, 10, 0, head_end);
}

namespace {

/// The extent of the points of the entities it is given, as the output
/// will hold them: every x (10-18) with its y, but a POLYLINE head's.
class ExtentSink final : public EntitySink {
 public:
  void Emit(const Entity& entity) override {
    if (entity.FirstBeyondRange() != 0) return;  // the output drops it
    for (std::size_t part = 0; part < entity.size();) {
      const std::size_t next = entity.NextPart(part);
      if (entity.text(part) != "POLYLINE") AddPoints(entity, part, next);
      part = next;
    }
  }
  [[nodiscard]] bool resolves() const { return empty_ || geometry::SixDigitsResolve(extent_); }

 private:
  void AddPoints(const Entity& e, std::size_t from, std::size_t to) {
    for (std::size_t i = from + 1; i < to; ++i) {
      const int code = e.code(i);
      if (code < 10 || code > 18) continue;
      const long y = e.Find(code + 10, i + 1, to);
      if (y < 0) continue;
      const Vec2 p{e.RealOr(code, 0.0, i, i + 1),
                   e.RealOr(code + 10, 0.0, static_cast<std::size_t>(y), static_cast<std::size_t>(y) + 1)};
      if (empty_) {
        extent_ = {p, p};
        empty_ = false;
      }
      extent_.min = {std::min(extent_.min.x, p.x), std::min(extent_.min.y, p.y)};
      extent_.max = {std::max(extent_.max.x, p.x), std::max(extent_.max.y, p.y)};
    }
  }

  geometry::Extent extent_{{0.0, 0.0}, {0.0, 0.0}};
  bool empty_ = true;
};

// note [block extents]: whether six digits resolve a block is judged on what
// the rules make of its body, not on its source pairs: defaults, dropped
// entities and object coordinates change the points, and a drawing judged
// on its source would be judged otherwise when it is normalized again. The
// body's inserts are placed for this, never expanded (a MINSERT by the
// corners of its grid); nothing is counted or noted.
bool ComputeResolves(RuleContext& context, const Block& block) {
  ExtentSink sink;
  RuleContext measuring = context.Nested(sink);
  measuring.measuring = true;
  const bool counting = context.report.counting();
  const bool extents_read = context.state.extents_read;
  context.report.set_counting(false);
  EntityAssembler assembler(measuring);
  const Entity& pairs = block.pairs;
  for (std::size_t i = pairs.NextPart(0); i < pairs.size(); ++i) {
    if (pairs.code(i) == 0 && pairs.text(i) == "ENDBLK") break;
    assembler.Feed(pairs.code(i), pairs.text(i), pairs.line(i));
  }
  assembler.Finish();
  context.report.set_counting(counting);
  context.state.extents_read = extents_read;
  return sink.resolves();
}

}  // namespace

bool BlockResolves(RuleContext& context, const Block& block) {
  const std::vector<Block>& blocks = context.document.blocks;
  assert(&block >= blocks.data() && &block < blocks.data() + blocks.size());
  const auto index = static_cast<std::size_t>(&block - blocks.data());
  std::vector<int8_t>& known = context.state.block_resolves;
  if (known.size() != blocks.size()) known.assign(blocks.size(), -1);
  if (known[index] < 0) {
    known[index] = 1;  // a block met again while its body is measured
    known[index] = ComputeResolves(context, block) ? 1 : 0;
  }
  return known[index] == 1;
}

bool Placeable(const Affine3& map) {
  const Affine2 plane = geometry::ProjectXy(map);
  // Scales of -2 and -2 pass, being a half turn at scale 2; scales of -2 and 2 are a mirror and do
  // not.
  return geometry::KeepsPlane(map) && geometry::IsSimilarity(plane) && !geometry::IsMirror(plane);
}

void AddPlacement(Entity& out, const Affine3& map, Vec3 base, bool with_z) {
  const Vec3 point = geometry::Apply(map, base);
  const Affine2 plane = geometry::ProjectXy(map);
  const double x_scale = std::hypot(plane.a, plane.d);
  const double y_scale = std::hypot(plane.b, plane.e);
  AddComputedReal(out, 10, point.x);
  AddComputedReal(out, 20, point.y);
  if (with_z) AddComputedReal(out, 30, point.z);
  AddComputedReal(out, 41, x_scale);
  // A mirror is put on the y scale alone, and the rotation makes up for it. Scales -1 and 1 come
  // out as 1 and -1 with a rotation of 180, which maps (x, y) to (-x, y) just the same.
  AddComputedReal(out, 42, geometry::IsMirror(plane) ? -y_scale : y_scale);
  AddComputedReal(out, 50, x_scale > 0.0 ? AngleOf({plane.a, plane.d}) : 0.0);
}

std::string_view ComputedText(double value, char (&buffer)[32]) {
  if (value == 0.0) value = 0.0;  // no "-0"
  // A value that overflowed stays beyond the range of a real, so that the
  // sink drops its entity (note [infinite reals]) rather than write a 0.
  if (!std::isfinite(value)) value = std::signbit(value) ? -DBL_MAX : DBL_MAX;
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 12);
  return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

void AddComputedReal(Entity& out, int code, double value) {
  char buffer[32];
  out.Add(code, ComputedText(value, buffer));
}

void ExpandBlock(RuleContext& context, const Block& block, const Affine3& map,
                 const Inherited& inherited, EntitySink& out) {
  if (ExpandedCount(context) > kMaxExpandedEntities) return;
  std::vector<const Block*>& chain = context.state.chain;
  if (context.depth >= kMaxExpansionDepth || std::find(chain.begin(), chain.end(), &block) != chain.end()) {
    context.report.Note(Rule::kInserts, block.line,
                        "block " + block.name + " placed inside itself, or nested too deep",
                        "writes the placement", "leaves the inner copy out");
    return;
  }
  chain.push_back(&block);
  TransformSink sink(context, map, inherited, out);
  RuleContext body = context.Nested(sink);
  EntityAssembler assembler(body);
  const Entity& pairs = block.pairs;
  for (std::size_t i = pairs.NextPart(0); i < pairs.size(); ++i) {
    if (pairs.code(i) == 0 && (pairs.text(i) == "ENDBLK" || ExpandedCount(context) > kMaxExpandedEntities)) break;
    assembler.Feed(pairs.code(i), pairs.text(i), pairs.line(i));
  }
  assembler.Finish();
  chain.pop_back();
}

}  // namespace orvin::prep
