// The entity rules and how entities reach them. The assembler groups the
// pairs of a section into entities (a POLYLINE with its VERTEXes and SEQEND,
// an INSERT with its ATTRIBs and SEQEND, each as one entity); ProcessEntity
// applies the checks every entity gets and hands it to the rule of its kind,
// which emits accepted entities to a sink: the analysis (layers used,
// extents) or the writer.
//
// Adding a family of rules: write rules/<family>.cc with a function
// `void Register<Family>Rules(RuleTable&)` that calls Add() for each kind it
// handles, declare it in rules/registry.h and list it in rules/registry.cc
// (one line). Each kind has one rule; a family that does some work before
// the rule of a kind (bringing an entity to world coordinates, say) Wrap()s
// it and is handed the inner rule, whatever the order of registration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "prep/document.h"
#include "prep/entity.h"
#include "prep/report.h"

namespace orvin::prep {

/// What --attribs asks for.
enum class AttribMode : uint8_t { kText, kNote, kDrop };

/// What --explode asks for: expand the inserts that the placement record
/// cannot carry (mirrored, two scales, tilted), none, or every one.
enum class ExplodeMode : uint8_t { kNonuniform, kNever, kAlways };
/// What --dimensions asks for: an INSERT of the dimension's block, or the entity.
enum class DimensionMode : uint8_t { kBlock, kKeep };
/// What --shift asks for: an offset when far-out coordinates need one, none,
/// or the given one.
enum class ShiftMode : uint8_t { kAuto, kNone, kGiven };

/// The options that rules read.
struct RuleOptions {
  AttribMode attribs = AttribMode::kText;
  bool keep_paper_space = false;
  double chord_tolerance = 0.0;  ///< how far a chord may leave its curve; 0: 1/5000 of the extent
  ExplodeMode explode = ExplodeMode::kNonuniform;
  DimensionMode dimensions = DimensionMode::kBlock;
  ShiftMode shift = ShiftMode::kAuto;
  double shift_x = 0.0;  ///< with ShiftMode::kGiven
  double shift_y = 0.0;
  std::size_t fill_pieces = 2000;      ///< most SOLID pieces of one hatch's fill
  std::size_t pattern_lines = 100000;  ///< most LINEs and POINTs of one hatch's pattern
  bool hatch_outline = true;           ///< a filled or patterned hatch keeps its outline
};

/// Receives the entities that the rules make, each ready to write.
class EntitySink {
 public:
  virtual ~EntitySink() = default;
  /// One entity (several 0 pairs for a POLYLINE with its vertices).
  virtual void Emit(const Entity& entity) = 0;
};

struct RuleContext;
/// A rule: makes the output of one source entity of its kind.
using EntityRule = void (*)(RuleContext& context, const Entity& entity);
/// A rule around the rule of its kind: does its part and hands the entity
/// (or one made of it) to `inner`.
using WrappingRule = void (*)(RuleContext& context, const Entity& entity, EntityRule inner);

/// The rule of one kind, and the one wrapped around it, if any.
struct RuleEntry {
  EntityRule rule = nullptr;
  WrappingRule wrapper = nullptr;
  void Apply(RuleContext& context, const Entity& entity) const {
    if (wrapper != nullptr) {
      wrapper(context, entity, rule);
    } else {
      rule(context, entity);
    }
  }
};

/// The rules by entity kind.
class RuleTable {
 public:
  /// Sets the rule of `kind` (once per kind).
  void Add(std::string_view kind, EntityRule rule);
  /// Sets the rule around the rule of `kind` (once per kind).
  void Wrap(std::string_view kind, WrappingRule rule);
  /// The rules of `kind`, or null; a wrapped kind also has its inner rule.
  [[nodiscard]] const RuleEntry* Find(std::string_view kind) const;
  /// Every kind with a rule, sorted.
  [[nodiscard]] std::vector<std::string> Kinds() const;

 private:
  // One hash of the kind per entity, no folding: kinds are upper case.
  struct KindHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  RuleEntry& EntryOf(std::string_view kind);
  std::unordered_map<std::string, RuleEntry, KindHash, std::equal_to<>> rules_;
};

/// The entity passes of a run: the analysis (the first reading, and the
/// block bodies after it), the measuring of the extents when a rule reads
/// them, and the writing.
enum class Pass : uint8_t { kAnalysis, kMeasure, kWrite };
inline constexpr int kPassCount = 3;

/// What the rules keep for the length of one run.
struct RuleState {
  /// Scratch entities of rules whose callers still hold an entity: the
  /// context's scratch is often the source they read.
  Entity rebuilt;  ///< a polyline rebuilt from its parts (EmitPolyline)
  Entity world;    ///< an entity brought to world coordinates
  Entity made;     ///< a POLYLINE or LINE made for a curve (EmitPoints, EmitLine)
  Entity text;     ///< an ATTRIB or ATTDEF as the TEXT it becomes
  /// The block expansions under way, innermost last: a block met again
  /// inside its own expansion contains itself.
  std::vector<const Block*> chain;
  /// Entities written by block expansions, by pass and by where they stand
  /// (main drawing, block bodies).
  uint64_t expanded[kPassCount][2] = {};
  /// A rule read the extents (Extents()): until the first pass ends they
  /// are not complete.
  bool extents_read = false;
  /// By block index: whether six digits resolve the block's body (1, 0;
  /// -1 not yet known).
  std::vector<int8_t> block_resolves;
  /// The blocks by the handle of their BLOCK_RECORD (upper case), made
  /// when first asked for, again when blocks were added since.
  std::unordered_map<std::string, std::size_t> block_records;
  std::size_t block_records_of = 0;  ///< the number of blocks they were made from
  /// By pass: the SOLIDs written for SOLID and LEADER entities, the SOLIDs
  /// written for hatch fills, and the LINEs and POINTs of hatch patterns
  /// (note [fill budget]).
  uint64_t solids[kPassCount] = {};
  uint64_t fill_pieces[kPassCount] = {};
  uint64_t pattern_lines[kPassCount] = {};
  Entity hatch_head;  ///< the look (layer, linetype, colour) of the hatch being written
  Entity hatch_part;  ///< a SOLID, LINE or POINT made for a hatch
};

struct RuleContext;

/// Takes the place of ProcessEntity for the entities of the top level of a
/// pass (never for those that rules make), to look at each one as a whole.
class EntityFilter {
 public:
  virtual ~EntityFilter() = default;
  virtual void Process(RuleContext& context, const Entity& entity) = 0;
};

/// What a rule sees and uses.
struct RuleContext {
  RuleContext(const RuleOptions& o, Report& r, const Document& d, EntitySink& s, const RuleTable& t,
              RuleState& st, Pass p)
      : options(o), report(r), document(d), out(s), rules(t), state(st), pass(p) {}
  /// The context of the entities that a rule makes and hands on to `sink`:
  /// one block expansion deeper.
  RuleContext Nested(EntitySink& sink) const {
    RuleContext nested(options, report, document, sink, rules, state, pass);
    nested.in_block = in_block;
    nested.depth = depth + 1;
    return nested;
  }
  /// The drawing's extents, for a rule whose output depends on them; the
  /// use is noted, since the first pass sees them only in part.
  [[nodiscard]] const Extents& UsedExtents() const {
    state.extents_read = true;
    return document.extents;
  }

  const RuleOptions& options;
  Report& report;
  const Document& document;
  EntitySink& out;
  const RuleTable& rules;
  RuleState& state;
  Pass pass;
  bool in_block = false;   ///< the entity belongs to a block body
  bool measuring = false;  ///< the output only measures a block body: inserts are placed, never expanded
  int depth = 0;           ///< blocks expanded around the entity
  EntityFilter* filter = nullptr;  ///< the top level's filter; nested contexts have none
  Entity scratch;          ///< an output entity for rules to fill, capacity kept
};

/// Applies the common checks and the rule of the entity's kind.
void ProcessEntity(RuleContext& context, const Entity& entity);

/// Groups pairs into entities and processes each.
class EntityAssembler {
 public:
  explicit EntityAssembler(RuleContext& context) : context_(context) {}
  /// One pair of an entity list.
  void Feed(int code, std::string_view text, uint64_t line, const PairFacts* facts = nullptr);
  /// The list has ended: processes the entity still open.
  void Finish();

 private:
  void Process();

  RuleContext& context_;
  Entity entity_;
  enum class Compound : uint8_t { kNone, kPolyline, kInsert } compound_ = Compound::kNone;
  bool in_group_ = false;     // inside a 102 {...} group
  bool seqend_seen_ = false;  // the compound has its SEQEND
};

/// The rule table with every family registered.
const RuleTable& AllRules();

}  // namespace orvin::prep
