// Text where the drawing puts it. The converter writes a TEXT from its group
// 10 point, reading at its rotation, drawn unmirrored: so a justified TEXT
// (72, 73 and its alignment point 11), one that reads mirrored (backward,
// upside down, or in object coordinates seen from below) and one in object
// coordinates are resolved to the start of their baseline by the text width
// model, and a mirrored one is written unmirrored over the same box. An
// ATTDEF outside blocks shows its tag as such a TEXT; an MTEXT becomes one
// TEXT per run of its layout. SHAPE is read as it is.

#include "prep/rules/text.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/angles.h"
#include "geometry/mtext_layout.h"
#include "geometry/ocs.h"
#include "geometry/text_layout.h"
#include "geometry/text_width.h"
#include "prep/rules/curve_output.h"
#include "prep/rules/expansion.h"
#include "prep/rules/output_entity.h"
#include "prep/rules/registry.h"
#include "prep/value_text.h"

namespace orvin::prep {

using geometry::Affine2;
using geometry::Vec2;
using geometry::Vec3;

namespace {

/// The width factor (41) of the STYLE entry `name`, 1 without one.
double StyleWidthFactor(const RuleContext& context, std::string_view name) {
  const Table* styles = context.document.FindTable("STYLE");
  if (styles == nullptr || name.empty()) return 1.0;
  std::string wanted;
  std::string folded;
  FoldCase(name, &wanted);
  for (const Entity& entry : styles->entries) {
    folded.clear();
    FoldCase(entry.TextOr(2, ""), &folded);
    if (folded == wanted) return RealValue(entry, 41, 1.0);
  }
  return 1.0;
}

/// The width factor of the part [0, end) of `entity`: its own 41, else its style's.
double WidthFactorOf(const RuleContext& context, const Entity& entity, std::size_t end) {
  if (entity.Find(41, 0, end) >= 0) return RealValue(entity, 41, 1.0, 0, end);
  return StyleWidthFactor(context, entity.TextOr(7, "STANDARD", 0, end));
}

/// The map from the plane of object coordinates of `extrusion` at elevation
/// `z` to the world's x and y.
Affine2 PlaneOf(Vec3 extrusion, double z) {
  if (geometry::IsWorldExtrusion(extrusion)) return {};
  if (geometry::IsDownExtrusion(extrusion)) return geometry::Scaling(-1.0, 1.0);
  const geometry::Affine3 ocs = geometry::OcsToWorld(extrusion);
  Affine2 plane = geometry::ProjectXy(ocs);
  const Vec3 lift = geometry::ApplyLinear(ocs, Vec3{0.0, 0.0, z});
  plane.c += lift.x;
  plane.f += lift.y;
  return plane;
}

/// note [snapped starts]: a computed coordinate within a trillionth of
/// `scale` (the size of the numbers it was computed from) of zero is zero:
/// sums such as top - height - pitch of a box that is height + pitch tall
/// leave a last bit, which twelve digits would write as -2.22044604925e-16.
double Snapped(double value, double scale) {
  return std::abs(value) <= 1e-12 * scale ? 0.0 : value;
}

/// Sets real pair `code` of `out` (appended when absent) to `value`, keeping
/// its text when it holds that value already.
void SetReal(Entity& out, int code, double value) {
  const long i = out.Find(code);
  if (i >= 0 && RealValue(out, code, 0.0) == value) return;
  char buffer[32];
  const std::string_view text = ComputedText(value, buffer);
  if (i >= 0) {
    out.SetText(static_cast<std::size_t>(i), text);
  } else {
    out.Add(code, text);
  }
}

/// True when a TEXT's pairs [0, end) place it as the converter reads it:
/// left on its baseline, unmirrored, in world coordinates.
bool PlacedAsRead(const Entity& e, std::size_t end) {
  const long horizontal = e.IntOr(72, 0, 0, end);
  const long vertical = e.IntOr(73, 0, 0, end);
  const bool justified = (horizontal >= 1 && horizontal <= 5 && (horizontal >= 3 || vertical <= 3)) ||
                         (horizontal == 0 && vertical >= 1 && vertical <= 3);
  return !justified && (e.IntOr(71, 0, 0, end) & 6) == 0 &&
         geometry::IsWorldExtrusion(ExtrusionOf(e, 0, end));
}

// note [text height]: DXF readers take 2.5 for a TEXT without its height.
void TextRule(RuleContext& context, const Entity& entity) {
  const std::size_t end = entity.NextPart(0);
  if (PlacedAsRead(entity, end)) {
    return EmitWithDefaults(context, entity, {{10, "0"}, {20, "0"}, {40, "2.5"}, {50, "0"}, {1, ""}});
  }
  geometry::TextPlacement p;
  p.first = {RealValue(entity, 10, 0.0, 0, end), RealValue(entity, 20, 0.0, 0, end)};
  p.has_second = entity.Find(11, 0, end) >= 0;
  p.second = {RealValue(entity, 11, 0.0, 0, end), RealValue(entity, 21, 0.0, 0, end)};
  p.height = RealValue(entity, 40, 2.5, 0, end);
  p.rotation = RealValue(entity, 50, 0.0, 0, end);
  p.width_factor = WidthFactorOf(context, entity, end);
  p.generation = static_cast<int>(entity.IntOr(71, 0, 0, end));
  p.horizontal = static_cast<int>(entity.IntOr(72, 0, 0, end));
  p.vertical = static_cast<int>(entity.IntOr(73, 0, 0, end));
  const std::string_view text = entity.TextOr(1, "", 0, end);
  const Vec3 extrusion = ExtrusionOf(entity, 0, end);
  const geometry::JustifiedText justified = geometry::JustifyText(p, text);
  const Affine2 plane = PlaneOf(extrusion, RealValue(entity, 30, 0.0, 0, end));
  const std::vector<geometry::PlacedText> placed =
      geometry::PlaceRuns({justified.run}, geometry::Compose(plane, justified.to_plane));
  if (!geometry::IsWorldExtrusion(extrusion)) {
    context.report.Note(Rule::kExtrusions, entity.first_line(), "TEXT in object coordinates",
                        "reads them as world coordinates", "writes it as seen from above");
  }
  context.report.Note(Rule::kTextPlacement, entity.first_line(),
                      "justified, mirrored or object-coordinate TEXT",
                      "writes it from its first point, reading as its rotation says",
                      "writes it from the start of its baseline, unmirrored over its box");
  if (placed.empty()) return;  // seen edge on
  Entity& out = context.scratch;
  out.Clear();
  // A fit or aligned text is written at width factor 1 (note [text justification]).
  const bool world = geometry::IsWorldExtrusion(extrusion);
  const bool stretched = p.horizontal == 3 || p.horizontal == 5;
  const bool layer =
      StartOutput(out, "TEXT", entity, 0, end, {},
                  {11, 21, 31, 71, 72, 73, 210, 220, 230, world ? 11 : 30, stretched ? 41 : 11});
  const geometry::PlacedText& t = placed.front();
  const double scale = std::abs(p.first.x) + std::abs(p.first.y) + std::abs(p.second.x) +
                       std::abs(p.second.y) + justified.run.width + std::abs(p.height);
  SetReal(out, 10, Snapped(t.start.x, scale));
  SetReal(out, 20, Snapped(t.start.y, scale));
  SetReal(out, 40, t.height);
  SetReal(out, 50, t.rotation);
  NoteDefaults(context, entity, 0, layer, AddDefaults(out, 2, {{1, ""}}));
  context.out.Emit(out);
}

void ShapeRule(RuleContext& context, const Entity& entity) {
  EmitWithDefaults(context, entity, {{10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}});
}

// An ATTDEF in a block is the template of its INSERTs' ATTRIBs; one outside
// blocks shows its tag, as an ATTRIB shows its value (--attribs).
void AttdefRule(RuleContext& context, const Entity& entity) {
  const AttribMode mode = context.options.attribs;
  if (context.in_block || mode == AttribMode::kNote) return EmitWithDefaults(context, entity, {});
  const std::size_t end = entity.NextPart(0);
  if (mode == AttribMode::kDrop || (entity.IntOr(70, 0, 0, end) & 1) != 0) {
    context.report.Note(Rule::kAttribs, entity.first_line(), "ATTDEF outside blocks",
                        "writes a note for it",
                        mode == AttribMode::kDrop ? "drops it (--attribs=drop)" : "drops it (invisible)");
    return;
  }
  context.report.Note(Rule::kAttribs, entity.first_line(), "ATTDEF outside blocks",
                      "writes a note for it", "writes its tag as TEXT");
  Entity& text = context.state.text;
  text.Clear();
  // Its tag is what it shows; the vertical alignment moves from 74 to 73.
  NoteDefaults(context, entity, 0, StartOutput(text, "TEXT", entity, 0, end, {}, {1, 2, 3, 70, 73, 74}), 0);
  text.Add(1, entity.TextOr(2, "", 0, end));
  const long vertical = entity.Find(74, 0, end);
  if (vertical >= 0) text.Add(73, entity.text(static_cast<std::size_t>(vertical)));
  context.rules.Find("TEXT")->Apply(context, text);
}

/// The column data of an MTEXT's embedded object (from its 101 at
/// `embedded` to the XDATA at `xdata`) into `c`; true when it names a type.
bool EmbeddedColumns(const Entity& e, std::size_t embedded, std::size_t xdata,
                     geometry::MtextColumns& c) {
  for (std::size_t i = embedded + 1; i < xdata; ++i) {
    const int code = e.code(i);
    const double value = RealValue(e, code, 0.0, i, i + 1);
    switch (code) {
      case 71: c.type = static_cast<int>(e.IntOr(71, 0, i, i + 1)); break;
      case 72: c.count = static_cast<int>(e.IntOr(72, 0, i, i + 1)); break;
      case 44: c.width = value; break;
      case 45: c.gutter = value; break;
      case 41: c.height = value; break;
      case 46: if (c.heights.size() < 100) c.heights.push_back(value); break;
      default: break;
    }
  }
  if (c.count == 0 && c.heights.empty() && c.width + c.gutter > 0.0) {
    const double total = RealValue(e, 42, 0.0, embedded, xdata);
    c.count = static_cast<int>(std::lround(std::fmin((total + c.gutter) / (c.width + c.gutter), 100.0)));
  }
  return c.type != 0;
}

/// A 1070 value as the 16-bit integer it stands for, clamped to that range:
/// a real beyond an int does not convert.
int XdataInt(double value) { return static_cast<int>(std::fmin(std::fmax(value, -32768.0), 32767.0)); }

/// The column data of older files' XDATA (from `xdata` to `end`) into `c`:
/// 1000 ACAD_MTEXT_COLUMN_INFO_BEGIN, then 1070 code / value pairs, until
/// its END; the defined height as 1070 46 / 1040 height.
void XdataColumns(const Entity& e, std::size_t xdata, std::size_t end, geometry::MtextColumns& c) {
  int section = 0;  // 1 column info, 2 defined height
  int pending = 0;  // the 1070 code whose value comes next
  long heights = 0;
  for (std::size_t i = xdata; i < end; ++i) {
    const int code = e.code(i);
    const std::string_view text = e.text(i);
    if (code == 1000) {
      section = text == "ACAD_MTEXT_COLUMN_INFO_BEGIN" ? 1 : text == "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN" ? 2 : 0;
      pending = 0;
      continue;
    }
    if (section == 0 || (code != 1070 && code != 1040)) continue;
    const double value = RealValue(e, code, 0.0, i, i + 1);
    if (heights > 0 && code == 1040) {
      if (c.heights.size() < 100) c.heights.push_back(value);
      --heights;
      continue;
    }
    if (pending == 0) {
      pending = XdataInt(value);
      continue;
    }
    switch (pending) {
      case 75: c.type = XdataInt(value); break;
      case 76: c.count = static_cast<int>(std::fmin(std::fmax(value, 0.0), 100.0)); break;
      case 48: c.width = value; break;
      case 49: c.gutter = value; break;
      case 50: heights = static_cast<long>(std::fmin(std::fmax(value, 0.0), 100.0)); break;
      case 46: c.height = value; break;
      default: break;
    }
    pending = 0;
  }
}

/// The column data of an MTEXT whose own groups end at `own`: its embedded
/// object (from its 101 at `embedded` to the XDATA at `xdata`), or the XDATA
/// of older files (to `end`).
geometry::MtextColumns ColumnsOf(const Entity& e, std::size_t own, std::size_t embedded,
                                 std::size_t xdata, std::size_t end) {
  geometry::MtextColumns c;
  c.height = RealValue(e, 46, 0.0, 0, own);
  if (embedded < xdata && EmbeddedColumns(e, embedded, xdata, c)) return c;
  XdataColumns(e, xdata, end, c);
  return c;
}

/// note [mtext frame]: an MTEXT's frame: x along its direction 11 (world),
/// else its rotation 50 turned in its object plane, else world x; y up in
/// the plane of its extrusion; both seen from above. Seen from below, an
/// MTEXT without 11 and 50 so stands upside down, one with a rotation of 0
/// reads backwards.
Affine2 FrameOf(const Entity& e, std::size_t own_end) {
  const Vec3 insertion = PointOf(e, 10, 0, own_end);
  const Vec3 extrusion = ExtrusionOf(e, 0, own_end);
  const Vec3 z = geometry::Length(extrusion) > 0.0 ? geometry::Normalized(extrusion) : Vec3{0, 0, 1};
  Vec3 x;
  if (e.Find(11, 0, own_end) >= 0) {
    x = PointOf(e, 11, 0, own_end);
  } else if (e.Find(50, 0, own_end) < 0) {
    x = {1.0, 0.0, 0.0};
  } else {
    const double r = geometry::Radians(RealValue(e, 50, 0.0, 0, own_end));
    x = geometry::ApplyLinear(geometry::OcsToWorld(extrusion), Vec3{std::cos(r), std::sin(r), 0.0});
  }
  Vec3 y = geometry::Normalized(geometry::Cross(z, x));
  if (geometry::Length(y) == 0.0) y = geometry::ArbitraryAxes(extrusion).y;
  x = geometry::Cross(y, z);
  return {x.x, y.x, insertion.x, x.y, y.y, insertion.y};
}

void MtextRule(RuleContext& context, const Entity& entity) {
  const std::size_t end = entity.NextPart(0);
  // note [mtext own groups]: an embedded object (101) ends the MTEXT's own
  // groups: its 10, 11, 40 ... repeat the MTEXT's and describe its columns.
  // The XDATA (1000 on) come last.
  std::size_t xdata = 1;
  while (xdata < end && entity.code(xdata) < 1000) ++xdata;
  const long found = entity.Find(101, 1, xdata);
  const std::size_t embedded = found >= 0 ? static_cast<std::size_t>(found) : xdata;
  const std::size_t own = embedded;
  std::string contents;
  std::string_view tail;
  for (std::size_t i = 1; i < own; ++i) {
    if (entity.code(i) == 3) contents.append(entity.text(i));
    if (entity.code(i) == 1) tail = entity.text(i);
  }
  contents.append(tail);
  geometry::MtextShape shape;
  shape.height = RealValue(entity, 40, 2.5, 0, own);
  shape.reference_width = RealValue(entity, 41, 0.0, 0, own);
  shape.attachment = static_cast<int>(entity.IntOr(71, 1, 0, own));
  shape.line_spacing = RealValue(entity, 44, 1.0, 0, own);
  shape.width_factor = StyleWidthFactor(context, entity.TextOr(7, "STANDARD", 0, own));
  shape.columns = ColumnsOf(entity, own, embedded, xdata, end);
  const std::vector<geometry::PlacedText> placed =
      geometry::PlaceRuns(geometry::LayOutMtext(contents, shape), FrameOf(entity, own));
  context.report.Note(Rule::kMtext, entity.first_line(), "MTEXT",
                      "merges it into the entity before (or stops when it comes first)",
                      "writes a TEXT per run of its layout");
  const long style = entity.Find(7, 0, own);
  const Affine2 frame = FrameOf(entity, own);
  double scale = std::abs(frame.c) + std::abs(frame.f) + std::abs(shape.height) +
                 std::abs(shape.reference_width);
  for (const geometry::PlacedText& t : placed) scale += t.height;
  Entity& out = context.scratch;
  for (const geometry::PlacedText& t : placed) {
    out.Clear();
    StartLike(out, "TEXT", entity, 0, own);
    AddComputedReal(out, 10, Snapped(t.start.x, scale));
    AddComputedReal(out, 20, Snapped(t.start.y, scale));
    AddComputedReal(out, 40, t.height);
    AddComputedReal(out, 50, t.rotation);
    out.Add(1, t.text);
    if (style >= 0) out.Add(7, entity.text(static_cast<std::size_t>(style)));
    context.out.Emit(out);
  }
}

}  // namespace

bool MapPlacedText(const Entity& text, std::size_t end, const Affine2& plane,
                   geometry::PlacedText* placed) {
  geometry::TextRun run;
  run.height = RealValue(text, 40, 2.5, 0, end);
  run.text.assign(text.TextOr(1, "", 0, end));
  run.width = geometry::TextWidth(run.text, run.height, RealValue(text, 41, 1.0, 0, end));
  const Vec2 start{RealValue(text, 10, 0.0, 0, end), RealValue(text, 20, 0.0, 0, end)};
  const Affine2 frame = geometry::Compose(geometry::Translation(start),
                                          geometry::Rotation(RealValue(text, 50, 0.0, 0, end)));
  std::vector<geometry::PlacedText> mapped = geometry::PlaceRuns({run}, geometry::Compose(plane, frame));
  if (mapped.empty()) return false;
  *placed = std::move(mapped.front());
  return true;
}

void RegisterTextRules(RuleTable& table) {
  table.Add("TEXT", TextRule);
  table.Add("SHAPE", ShapeRule);
  table.Add("ATTDEF", AttdefRule);
  table.Add("MTEXT", MtextRule);
}

}  // namespace orvin::prep
