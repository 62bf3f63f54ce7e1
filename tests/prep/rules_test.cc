// The entity rules one entity at a time: each row gives an entity's pairs
// and the options, runs it through ProcessEntity into a sink that keeps what
// the rules emit, and holds the pairs against the row's, worked out by hand
// from the rule's description, with the counts the report keeps. Every kind
// of the rule table has a row.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "prep/document.h"
#include "prep/entity.h"
#include "prep/report.h"
#include "prep/rule_engine.h"

namespace orvin::prep {
namespace {

/// Pairs written as "code value|code value|...": the value is what follows
/// the first space (an empty value when the pair ends there).
Entity Pairs(std::string_view text) {
  Entity entity;
  uint64_t line = 1;
  while (!text.empty()) {
    const std::size_t bar = text.find('|');
    const std::string_view pair = text.substr(0, bar);
    const std::size_t space = pair.find(' ');
    const int code = std::stoi(std::string(pair.substr(0, space)));
    entity.Add(code, space == std::string_view::npos ? std::string_view() : pair.substr(space + 1), line++);
    text = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
  }
  return entity;
}

/// Each entity emitted in the form of Pairs(), the entities apart by "#".
class CaptureSink final : public EntitySink {
 public:
  void Emit(const Entity& entity) override {
    if (!text_.empty()) text_ += '#';
    for (std::size_t i = 0; i < entity.size(); ++i) {
      if (i != 0) text_ += '|';
      text_ += std::to_string(entity.code(i)) + " " + std::string(entity.text(i));
    }
  }
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  std::string text_;
};

/// The drawing the rows see: $DIMASZ 6, a block B of one LINE from (0,0) to
/// (1,0), and a dimension block *D1 of one LINE, both with base point (0,0).
Document TestDocument() {
  Document document;
  document.header.push_back(Pairs("9 $DIMASZ|40 6"));
  Block b;
  b.name = "B";
  b.pairs = Pairs("0 BLOCK|8 0|2 B|70 0|10 0|20 0|0 LINE|8 0|10 0|20 0|11 1|21 0|0 ENDBLK|8 0");
  (void)document.AddBlock(std::move(b));
  Block d;
  d.name = "*D1";
  d.pairs = Pairs("0 BLOCK|8 0|2 *D1|70 1|10 0|20 0|0 LINE|8 0|10 0|20 0|11 2|21 0|0 ENDBLK|8 0");
  (void)document.AddBlock(std::move(d));
  return document;
}

RuleOptions With(AttribMode attribs) {
  RuleOptions options;
  options.attribs = attribs;
  return options;
}

RuleOptions KeepDimensions() {
  RuleOptions options;
  options.dimensions = DimensionMode::kKeep;
  return options;
}

RuleOptions NoHatchOutline() {
  RuleOptions options;
  options.hatch_outline = false;
  return options;
}

RuleOptions KeepPaperSpace() {
  RuleOptions options;
  options.keep_paper_space = true;
  return options;
}

struct RuleRow {
  const char* kind;
  const char* input;
  RuleOptions options;
  const char* expected;  ///< the emitted entities, "#" between them
  const char* note;      ///< the report's counts, "; " between them
};

// Reals that rules compute are written as the shortest text that reads back
// (AddReal) or with 12 significant digits (placements, expansions); the rows
// use values whose results are exact in both.
const RuleRow kRows[] = {
    // The kinds read as they are: layer first, omitted values made explicit.
    {"LINE", "0 LINE|10 1|20 2|8 A|11 3|21 4", {}, "0 LINE|8 A|10 1|20 2|11 3|21 4", ""},
    {"LINE", "0 LINE|10 1|20 2", {}, "0 LINE|8 0|10 1|20 2|11 0|21 0", "explicit defaults: 2"},
    {"3DLINE", "0 3DLINE|8 A|10 1|20 2|30 3", {}, "0 3DLINE|8 A|10 1|20 2|30 3|11 0|21 0",
     "explicit defaults: 1"},
    {"POINT", "0 POINT|8 A", {}, "0 POINT|8 A|10 0|20 0", "explicit defaults: 1"},
    {"CIRCLE", "0 CIRCLE|8 A|10 1|20 2|40 3", {}, "0 CIRCLE|8 A|10 1|20 2|40 3", ""},
    {"ARC", "0 ARC|8 A|10 0|20 0|40 1|50 0", {}, "0 ARC|8 A|10 0|20 0|40 1|50 0|51 0",
     "explicit defaults: 1"},
    {"TEXT", "0 TEXT|8 T|10 1|20 2|1 Hi", {}, "0 TEXT|8 T|10 1|20 2|1 Hi|40 2.5|50 0",
     "explicit defaults: 1"},
    {"SHAPE", "0 SHAPE|8 A|2 S1|10 1|20 1", {}, "0 SHAPE|8 A|2 S1|10 1|20 1|40 1|50 0",
     "explicit defaults: 1"},
    // An ATTDEF outside blocks shows its tag as TEXT.
    {"ATTDEF", "0 ATTDEF|10 1|20 1|40 1|1 v|2 TAG", {}, "0 TEXT|8 0|10 1|20 1|40 1|1 TAG|50 0",
     "explicit defaults: 2; attribs: 1"},
    // A fourth corner repeats the third, in x, y and (when there is one) z.
    {"SOLID", "0 SOLID|8 A|10 0|20 0|11 1|21 0|12 0|22 1", {},
     "0 SOLID|8 A|10 0|20 0|11 1|21 0|12 0|22 1|13 0|23 1", "explicit defaults: 1"},
    {"TRACE", "0 TRACE|8 A|10 0|20 0|11 1|21 0|12 0|22 1|13 1|23 1", {},
     "0 TRACE|8 A|10 0|20 0|11 1|21 0|12 0|22 1|13 1|23 1", ""},
    // A 3DFACE is the LINEs of its edges; without a fourth corner the edge
    // from the third to the fourth draws nothing.
    {"3DFACE", "0 3DFACE|8 F|10 0|20 0|30 0|11 1|21 0|31 0|12 1|22 1|32 0", {},
     "0 LINE|8 F|10 0|20 0|11 1|21 0#0 LINE|8 F|10 1|20 0|11 1|21 1#0 LINE|8 F|10 1|20 1|11 0|21 0",
     "3dface edges: 1"},
    // Flags 1 and 4 hide the edges from the first corner to the second and
    // from the third to the fourth: the other two remain, as LINEs.
    {"3DFACE", "0 3DFACE|8 F|10 0|20 0|11 2|21 0|12 2|22 2|13 0|23 2|70 5", {},
     "0 LINE|8 F|10 2|20 0|11 2|21 2#0 LINE|8 F|10 0|20 2|11 0|21 0", "3dface edges: 1"},

    // Extrusion (0,0,-1): x negated; arc angles a, b become 180 - b, 180 - a;
    // a text's rotation r becomes 180 - r and it runs backwards (71 bit 2).
    // The extrusion's codes (and, below, those of 90 on) are noted as ones
    // the converter does not know: the writer drops them.
    {"CIRCLE", "0 CIRCLE|8 A|10 1|20 2|40 3|210 0|220 0|230 -1", {}, "0 CIRCLE|8 A|10 -1|20 2|40 3",
     "group codes: 1; extrusions: 1"},
    {"ARC", "0 ARC|8 A|10 2|20 0|40 1|50 10|51 80|230 -1", {}, "0 ARC|8 A|10 -2|20 0|40 1|50 100|51 170",
     "group codes: 1; extrusions: 1"},
    // Centred on 11, an empty TEXT starts there, at x = -3 seen from below;
    // it reads mirrored at 150 degrees there, so unmirrored at 330.
    {"TEXT", "0 TEXT|8 T|10 1|20 2|11 3|21 4|40 2|50 30|72 1|230 -1", {},
     "0 TEXT|8 T|10 -3|20 4|40 2|50 330|1 ",
     "group codes: 1; explicit defaults: 1; extrusions: 1; text placement: 1"},
    {"SOLID", "0 SOLID|8 A|10 1|20 0|11 2|21 0|12 1|22 1|13 2|23 1|230 -1", {},
     "0 SOLID|8 A|10 -1|20 0|11 -2|21 0|12 -1|22 1|13 -2|23 1",
     "group codes: 1; extrusions: 1"},

    // Curves: a round ELLIPSE is a CIRCLE; a SPLINE of degree 1 is its
    // straight span cut in four at least; one without a curve goes.
    {"ELLIPSE", "0 ELLIPSE|8 E|10 1|20 2|11 3|21 0|40 1", {}, "0 CIRCLE|8 E|10 1|20 2|40 3", "ellipses: 1"},
    {"SPLINE", "0 SPLINE|8 S|71 1|40 0|40 0|40 1|40 1|10 0|20 0|10 4|20 0", {},
     "0 POLYLINE|8 S|66 1|10 0|20 0|70 0|40 0|41 0|0 VERTEX|8 S|10 0|20 0|40 0|41 0|"
     "0 VERTEX|8 S|10 1|20 0|40 0|41 0|0 VERTEX|8 S|10 2|20 0|40 0|41 0|"
     "0 VERTEX|8 S|10 3|20 0|40 0|41 0|0 VERTEX|8 S|10 4|20 0|40 0|41 0|0 SEQEND|8 S",
     "splines: 1"},
    {"SPLINE", "0 SPLINE|8 S|71 3|10 0|20 0", {}, "", "splines: 1"},
    // Two lines of height 3, pitch 5/3 x 3 = 5, hung from the top left
    // corner at (1,10): baselines at 10 - 3 and 10 - 3 - 5.
    {"MTEXT", "0 MTEXT|8 N|10 1|20 10|40 3|1 AB\\PCD", {},
     "0 TEXT|8 N|10 1|20 7|40 3|50 0|1 AB#0 TEXT|8 N|10 1|20 2|40 3|50 0|1 CD", "mtext: 1"},

    // Polylines: each vertex gets the head's 40 when it has none; a missing
    // SEQEND is supplied; a 2 x 2 mesh is its four edges.
    {"POLYLINE",
     "0 POLYLINE|8 P|66 1|70 0|40 0.5|0 VERTEX|8 P|10 0|20 0|0 VERTEX|10 1|20 0|40 0.25|41 0.25|0 SEQEND|8 P",
     {},
     "0 POLYLINE|8 P|66 1|70 0|40 0.5|0 VERTEX|8 P|10 0|20 0|40 0.5|0 VERTEX|8 P|10 1|20 0|40 0.25|41 0.25|"
     "0 SEQEND|8 P",
     "explicit defaults: 1"},
    {"POLYLINE", "0 POLYLINE|8 P|66 1|70 1|0 VERTEX|8 P|10 0|20 0|40 0|0 VERTEX|8 P|10 1|20 0|40 0", {},
     "0 POLYLINE|8 P|66 1|70 1|0 VERTEX|8 P|10 0|20 0|40 0|0 VERTEX|8 P|10 1|20 0|40 0|0 SEQEND|8 P",
     "seqend: 1"},
    {"POLYLINE",
     "0 POLYLINE|8 M|66 1|70 16|71 2|72 2|0 VERTEX|8 M|10 0|20 0|40 0|0 VERTEX|8 M|10 0|20 1|40 0|"
     "0 VERTEX|8 M|10 1|20 0|40 0|0 VERTEX|8 M|10 1|20 1|40 0|0 SEQEND|8 M",
     {},
     "0 LINE|8 M|10 0|20 0|11 0|21 1#0 LINE|8 M|10 0|20 0|11 1|21 0#0 LINE|8 M|10 0|20 1|11 1|21 1#"
     "0 LINE|8 M|10 1|20 0|11 1|21 1",
     "meshes: 1"},
    {"LWPOLYLINE", "0 LWPOLYLINE|8 W|90 2|70 1|10 0|20 0|10 2|20 1", {},
     "0 POLYLINE|8 W|66 1|10 0|20 0|70 1|40 0|41 0|0 VERTEX|8 W|10 0|20 0|40 0|41 0|"
     "0 VERTEX|8 W|10 2|20 1|40 0|41 0|0 SEQEND|8 W",
     "group codes: 1; lwpolylines: 1"},
    {"VERTEX", "0 VERTEX|8 0|10 1|20 1", {}, "", "unknown entities: 1"},
    {"SEQEND", "0 SEQEND", {}, "", "seqend: 1"},

    // A HATCH's polyline path is a closed polyline; its solid fill a SOLID
    // (corners in the order the area is swept: 1, 2, 4, 3 round it).
    {"HATCH",
     "0 HATCH|8 H|10 0|20 0|30 0|2 SOLID|70 1|71 0|91 1|92 2|72 0|73 1|93 4|10 0|20 0|10 2|20 0|10 2|20 2|"
     "10 0|20 2|97 0|75 0|76 1|98 0",
     {},
     "0 POLYLINE|8 H|66 1|10 0|20 0|70 1|40 0|41 0|0 VERTEX|8 H|10 0|20 0|40 0|41 0|"
     "0 VERTEX|8 H|10 2|20 0|40 0|41 0|0 VERTEX|8 H|10 2|20 2|40 0|41 0|0 VERTEX|8 H|10 0|20 2|40 0|41 0|"
     "0 SEQEND|8 H#0 SOLID|8 H|10 0|20 0|11 2|21 0|12 0|22 2|13 2|23 2",
     "group codes: 1; hatches: 1"},
    // --hatch-outline=drop: the fill alone.
    {"HATCH",
     "0 HATCH|8 H|10 0|20 0|30 0|2 SOLID|70 1|71 0|91 1|92 2|72 0|73 1|93 4|10 0|20 0|10 2|20 0|10 2|20 2|"
     "10 0|20 2|97 0|75 0|76 1|98 0",
     NoHatchOutline(), "0 SOLID|8 H|10 0|20 0|11 2|21 0|12 0|22 2|13 2|23 2", "group codes: 1; hatches: 1"},
    // A pattern of lines 1 apart through (0, 0.5): two lines across the square.
    {"HATCH",
     "0 HATCH|8 H|10 0|20 0|30 0|2 _USER|70 0|71 0|91 1|92 2|72 0|73 1|93 4|10 0|20 0|10 2|20 0|10 2|20 2|"
     "10 0|20 2|97 0|75 0|76 0|52 0|41 1|77 0|78 1|53 0|43 0|44 0.5|45 0|46 1|79 0|98 0",
     {},
     "0 POLYLINE|8 H|66 1|10 0|20 0|70 1|40 0|41 0|0 VERTEX|8 H|10 0|20 0|40 0|41 0|"
     "0 VERTEX|8 H|10 2|20 0|40 0|41 0|0 VERTEX|8 H|10 2|20 2|40 0|41 0|0 VERTEX|8 H|10 0|20 2|40 0|41 0|"
     "0 SEQEND|8 H#0 LINE|8 H|10 0|20 0.5|11 2|21 0.5#0 LINE|8 H|10 0|20 1.5|11 2|21 1.5",
     "group codes: 1; hatches: 1"},
    // A pattern named without its lines keeps the outline, with a note.
    {"HATCH",
     "0 HATCH|8 H|10 0|20 0|30 0|2 ANSI31|70 0|71 0|91 1|92 2|72 0|73 1|93 3|10 0|20 0|10 2|20 0|10 2|20 2|"
     "97 0|75 0|76 1|52 0|41 1|77 0|78 0|98 0",
     {},
     "0 POLYLINE|8 H|66 1|10 0|20 0|70 1|40 0|41 0|0 VERTEX|8 H|10 0|20 0|40 0|41 0|"
     "0 VERTEX|8 H|10 2|20 0|40 0|41 0|0 VERTEX|8 H|10 2|20 2|40 0|41 0|0 SEQEND|8 H",
     "group codes: 1; hatches: 1; hatch outlines: 1"},
    // A solid MPOLYGON keeps its outline only.
    {"MPOLYGON",
     "0 MPOLYGON|8 H|10 0|20 0|30 0|2 SOLID|70 1|91 1|92 2|72 0|73 1|93 3|10 0|20 0|10 2|20 0|10 2|20 2|"
     "75 0|76 1",
     {},
     "0 POLYLINE|8 H|66 1|10 0|20 0|70 1|40 0|41 0|0 VERTEX|8 H|10 0|20 0|40 0|41 0|"
     "0 VERTEX|8 H|10 2|20 0|40 0|41 0|0 VERTEX|8 H|10 2|20 2|40 0|41 0|0 SEQEND|8 H",
     "group codes: 1; hatches: 1; hatch outlines: 1"},
    // The arrowhead is $DIMASZ = 6 long along the first segment, a sixth of
    // that wide on each side: (0,0), (6,-1), (6,1), the last corner again.
    {"LEADER", "0 LEADER|8 L|3 STD|71 1|72 0|73 3|76 2|10 0|20 0|10 8|20 0", {},
     "0 POLYLINE|8 L|66 1|10 0|20 0|70 0|40 0|41 0|0 VERTEX|8 L|10 0|20 0|40 0|41 0|"
     "0 VERTEX|8 L|10 8|20 0|40 0|41 0|0 SEQEND|8 L#0 SOLID|8 L|10 0|20 0|11 6|21 -1|12 6|22 1|13 6|23 1",
     "leaders: 1"},
    // A MULTILEADER's text as an MTEXT of the context's height at its
    // location (one line hung from (1,10): baseline 10 - 3); its leader line
    // from the closed arrow's back, 6 long as the LEADER's above, to the
    // last point (8,0), with a dogleg of no length. Without a context: gone.
    {"MULTILEADER",
     "0 MULTILEADER|8 N|300 CONTEXT_DATA{|40 1|41 3|140 6|290 1|304 Hi|12 1|22 10|171 1|296 0|"
     "302 LEADER{|10 8|20 0|11 1|21 0|40 0|304 LEADER_LINE{|10 0|20 0|305 }|303 }|301 }|170 1",
     {},
     "0 TEXT|8 N|10 1|20 7|40 3|50 0|1 Hi#0 SOLID|8 N|10 0|20 0|11 6|21 -1|12 6|22 1|13 6|23 1#"
     "0 POLYLINE|8 N|66 1|10 0|20 0|70 0|40 0|41 0|0 VERTEX|8 N|10 6|20 0|40 0|41 0|"
     "0 VERTEX|8 N|10 8|20 0|40 0|41 0|0 SEQEND|8 N",
     "group codes: 1; mtext: 1; multileaders: 1"},
    {"MLEADER", "0 MLEADER|8 A|170 1", {}, "", "group codes: 1; multileaders: 1"},
    // A MESH of one triangle: its three edges.
    {"MESH", "0 MESH|8 M|92 3|10 0|20 0|10 2|20 0|10 0|20 2|93 4|90 3|90 0|90 1|90 2", {},
     "0 LINE|8 M|10 0|20 0|11 2|21 0#0 LINE|8 M|10 2|20 0|11 0|21 2#0 LINE|8 M|10 0|20 2|11 0|21 0",
     "group codes: 1; meshes: 1"},
    // An unclipped IMAGE of 4 x 2 pixels of 0.5 at (1,1): its frame from
    // the top left corner (1,2). A WIPEOUT's rectangular clip boundary
    // spans its whole unit picture, 4 x 2 units: from (0,2) round.
    {"IMAGE", "0 IMAGE|8 I|10 1|20 1|11 0.5|21 0|12 0|22 0.5|13 4|23 2", {},
     "0 POLYLINE|8 I|66 1|10 0|20 0|70 1|40 0|41 0|0 VERTEX|8 I|10 1|20 2|40 0|41 0|"
     "0 VERTEX|8 I|10 3|20 2|40 0|41 0|0 VERTEX|8 I|10 3|20 1|40 0|41 0|0 VERTEX|8 I|10 1|20 1|40 0|41 0|"
     "0 SEQEND|8 I",
     "image frames: 1"},
    {"WIPEOUT", "0 WIPEOUT|8 W|10 0|20 0|11 4|21 0|12 0|22 2|13 1|23 1|71 1|91 2|14 -0.5|24 -0.5|14 0.5|24 0.5",
     {},
     "0 POLYLINE|8 W|66 1|10 0|20 0|70 1|40 0|41 0|0 VERTEX|8 W|10 0|20 2|40 0|41 0|"
     "0 VERTEX|8 W|10 4|20 2|40 0|41 0|0 VERTEX|8 W|10 4|20 0|40 0|41 0|0 VERTEX|8 W|10 0|20 0|40 0|41 0|"
     "0 SEQEND|8 W",
     "group codes: 1; image frames: 1"},

    // Inserts: placed as written; mirrored, the block's LINE in its place on
    // the INSERT's layer; a MINSERT cell by cell; ATTRIBs as TEXT.
    {"INSERT", "0 INSERT|8 I|2 B|10 5|20 5", {}, "0 INSERT|8 I|2 B|10 5|20 5|41 1|50 0", "explicit defaults: 1"},
    {"INSERT", "0 INSERT|8 I|2 B|10 5|20 5|41 -1", {}, "0 LINE|8 I|10 5|20 5|11 4|21 5", "inserts: 1"},
    {"INSERT", "0 INSERT|8 I|2 NOPE|10 0|20 0", {}, "", "undefined blocks: 1"},
    {"MINSERT", "0 MINSERT|8 I|2 B|10 0|20 0|70 2|44 10", {},
     "0 INSERT|8 I|2 B|10 0|20 0|41 1|50 0#0 INSERT|8 I|2 B|10 10|20 0|41 1|50 0",
     "explicit defaults: 1; inserts: 1"},
    {"INSERT", "0 INSERT|8 I|2 B|66 1|10 0|20 0|0 ATTRIB|8 I|10 1|20 1|40 2|1 val|2 TAG|70 0|0 SEQEND|8 I", {},
     "0 INSERT|8 I|2 B|10 0|20 0|41 1|50 0#0 TEXT|8 I|10 1|20 1|40 2|1 val|50 0",
     "seqend: 1; explicit defaults: 2; attribs: 1"},
    {"ATTRIB", "0 ATTRIB|8 A|10 0|20 0|1 v|2 T", With(AttribMode::kNote), "0 ATTRIB|8 A|10 0|20 0|1 v|2 T", ""},
    {"ATTRIB", "0 ATTRIB|8 A|10 0|20 0|1 v|2 T", With(AttribMode::kDrop), "", "attribs: 1"},

    // Dimensions: an INSERT of their block at its base point, moved by 12.
    {"DIMENSION", "0 DIMENSION|8 D|2 *D1|10 0|20 0|70 0", {}, "0 INSERT|8 D|2 *D1|10 0|20 0|41 1|50 0",
     "dimensions: 1"},
    {"DIMENSION", "0 DIMENSION|8 D|2 *D1|70 1|10 1|20 2", KeepDimensions(),
     "0 DIMENSION|8 D|2 *D1|70 1|10 1|20 2|13 0|23 0|14 0|24 0|15 0|25 0", "explicit defaults: 1"},
    {"ARC_DIMENSION", "0 ARC_DIMENSION|8 D|2 *D9", {}, "", "dimensions: 1"},
    {"LARGE_RADIAL_DIMENSION", "0 LARGE_RADIAL_DIMENSION|8 D|2 *D1|12 3|22 4", {},
     "0 INSERT|8 D|2 *D1|10 3|20 4|41 1|50 0", "dimensions: 1"},

    // The checks of every entity, before its rule.
    {"LINE", "0 LINE|8 A|67 1|10 0|20 0|11 1|21 1", {}, "", "paper space: 1"},
    {"LINE", "0 LINE|8 A|67 1|10 0|20 0|11 1|21 1", KeepPaperSpace(), "0 LINE|8 A|67 1|10 0|20 0|11 1|21 1", ""},
    {"CIRCLE", "0 CIRCLE|8 A|60 1|10 0|20 0|40 1", {}, "", "invisible: 1"},
    {"LINE", "0 LINE|8 A|10 x|20 0|11 1|21 1", {}, "", "not numbers: 1"},
    {"CIRCLE", "0 CIRCLE|8 A|10 0|20 0|40 abc", {}, "0 CIRCLE|8 A|10 0|20 0|40 0", ""},
    {"LINE", "0 LINE|8 A|5 1F|10 0|20 0|11 1|21 1", {}, "0 LINE|8 A|5 1F|10 0|20 0|11 1|21 1", "group codes: 1"},
    {"WIDGET", "0 WIDGET|8 A|10 0|20 0", {}, "", "unknown entities: 1"},

    // The kinds that nothing finite, 2D and in model space stands for.
    {"VIEWPORT", "0 VIEWPORT|8 A", {}, "", "dropped kinds: 1"},
    {"XLINE", "0 XLINE|8 A|10 0|20 0|11 1|21 0", {}, "", "dropped kinds: 1"},
    {"RAY", "0 RAY|8 A|10 0|20 0|11 1|21 0", {}, "", "dropped kinds: 1"},
    {"MLINE", "0 MLINE|8 A", {}, "", "dropped kinds: 1"},
    {"OLEFRAME", "0 OLEFRAME|8 A", {}, "", "dropped kinds: 1"},
    {"OLE2FRAME", "0 OLE2FRAME|8 A", {}, "", "dropped kinds: 1"},
    {"3DSOLID", "0 3DSOLID|8 A", {}, "", "dropped kinds: 1"},
    {"REGION", "0 REGION|8 A", {}, "", "dropped kinds: 1"},
    {"BODY", "0 BODY|8 A", {}, "", "dropped kinds: 1"},
    {"SURFACE", "0 SURFACE|8 A", {}, "", "dropped kinds: 1"},
    {"PLANESURFACE", "0 PLANESURFACE|8 A", {}, "", "dropped kinds: 1"},
    {"EXTRUDEDSURFACE", "0 EXTRUDEDSURFACE|8 A", {}, "", "dropped kinds: 1"},
    {"LOFTEDSURFACE", "0 LOFTEDSURFACE|8 A", {}, "", "dropped kinds: 1"},
    {"REVOLVEDSURFACE", "0 REVOLVEDSURFACE|8 A", {}, "", "dropped kinds: 1"},
    {"SWEPTSURFACE", "0 SWEPTSURFACE|8 A", {}, "", "dropped kinds: 1"},
    {"NURBSURFACE", "0 NURBSURFACE|8 A", {}, "", "dropped kinds: 1"},
    {"TOLERANCE", "0 TOLERANCE|8 A", {}, "", "dropped kinds: 1"},
    {"PDFUNDERLAY", "0 PDFUNDERLAY|8 A", {}, "", "dropped kinds: 1"},
    {"DWFUNDERLAY", "0 DWFUNDERLAY|8 A", {}, "", "dropped kinds: 1"},
    {"DGNUNDERLAY", "0 DGNUNDERLAY|8 A", {}, "", "dropped kinds: 1"},
    {"ACAD_PROXY_ENTITY", "0 ACAD_PROXY_ENTITY|8 A", {}, "", "dropped kinds: 1"},
    {"ACAD_TABLE", "0 ACAD_TABLE|8 A", {}, "", "dropped kinds: 1"},
    {"LIGHT", "0 LIGHT|8 A", {}, "", "dropped kinds: 1"},
    {"SUN", "0 SUN|8 A", {}, "", "dropped kinds: 1"},
    {"POINTCLOUD", "0 POINTCLOUD|8 A", {}, "", "dropped kinds: 1"},
    {"POINTCLOUDEX", "0 POINTCLOUDEX|8 A", {}, "", "dropped kinds: 1"},
    {"GEOPOSITIONMARKER", "0 GEOPOSITIONMARKER|8 A", {}, "", "dropped kinds: 1"},
    {"CAMERA", "0 CAMERA|8 A", {}, "", "dropped kinds: 1"},
    {"SECTIONOBJECT", "0 SECTIONOBJECT|8 A", {}, "", "dropped kinds: 1"},
};

void PrintTo(const RuleRow& row, std::ostream* os) { *os << row.input; }

/// The report's count lines on one line, "; " between them.
std::string Counts(const Report& report) {
  std::string text = report.Text();
  if (!text.empty() && text.back() == '\n') text.pop_back();
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
    text.replace(at, 1, "; ");
  }
  return text;
}

class RuleRows : public testing::TestWithParam<RuleRow> {};

TEST_P(RuleRows, EmitPairsAndCounts) {
  const RuleRow& row = GetParam();
  const Entity entity = Pairs(row.input);
  ASSERT_EQ(entity.kind(), row.kind);
  const Document document = TestDocument();
  Report report;
  RuleState state;
  CaptureSink sink;
  RuleContext context(row.options, report, document, sink, AllRules(), state, Pass::kAnalysis);
  ProcessEntity(context, entity);
  EXPECT_EQ(sink.text(), row.expected) << row.input;
  EXPECT_EQ(Counts(report), row.note) << row.input;
}

INSTANTIATE_TEST_SUITE_P(Kinds, RuleRows, testing::ValuesIn(kRows));

TEST(RuleTable, EveryKindHasARow) {
  std::set<std::string> rowed;
  for (const RuleRow& row : kRows) rowed.insert(row.kind);
  for (const std::string& kind : AllRules().Kinds()) {
    EXPECT_TRUE(rowed.count(kind) != 0) << kind << " has a rule but no row in kRows";
  }
}

}  // namespace
}  // namespace orvin::prep
