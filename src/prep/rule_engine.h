// The entity rules and how entities reach them. The assembler groups the
// pairs of a section into entities (a POLYLINE with its VERTEXes and SEQEND,
// an INSERT with its ATTRIBs and SEQEND, each as one entity); ProcessEntity
// applies the checks every entity gets and hands it to the rule of its kind,
// which emits accepted entities to a sink: the analysis (layers used,
// extents) or the writer.
//
// Adding a family of rules: write rules/<family>.cc with a function
// `void Register<Family>Rules(RuleTable&)` that calls Add() for each kind it
// handles, declare it in rules/registry.h and call it from RegisterAllRules()
// in rules/registry.cc (one line). A later Add() for a kind replaces the
// earlier rule, so a family may take over a kind from a simpler one.
#pragma once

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

/// The rules by entity kind.
class RuleTable {
 public:
  /// Sets the rule of `kind` (replacing an earlier one).
  void Add(std::string_view kind, EntityRule rule);
  /// The rule of `kind`, or null.
  [[nodiscard]] EntityRule Find(std::string_view kind) const;
  /// A family whose rules read Document::extents asks for them here; the
  /// analysis measures them only then.
  void WantExtents() { extents_wanted_ = true; }
  [[nodiscard]] bool extents_wanted() const { return extents_wanted_; }

 private:
  // One hash of the kind per entity, no folding: kinds are upper case.
  struct KindHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, EntityRule, KindHash, std::equal_to<>> rules_;
  bool extents_wanted_ = false;
};

/// What a rule sees and uses.
struct RuleContext {
  RuleContext(const RuleOptions& o, Report& r, const Document& d, EntitySink& s, const RuleTable& t)
      : options(o), report(r), document(d), out(s), rules(t) {}

  const RuleOptions& options;
  Report& report;
  const Document& document;
  EntitySink& out;
  const RuleTable& rules;
  bool in_block = false;   ///< the entity belongs to a block body
  int depth = 0;           ///< blocks expanded around the entity
  Entity scratch;          ///< an output entity for rules to fill, capacity kept
};

/// Applies the common checks and the rule of the entity's kind.
void ProcessEntity(RuleContext& context, const Entity& entity);

/// Groups pairs into entities and processes each.
class EntityAssembler {
 public:
  explicit EntityAssembler(RuleContext& context) : context_(context) {}
  /// One pair of an entity list.
  void Feed(int code, std::string_view text, uint64_t line);
  /// The list has ended: processes the entity still open.
  void Finish();

 private:
  RuleContext& context_;
  Entity entity_;
  enum class Compound : uint8_t { kNone, kPolyline, kInsert } compound_ = Compound::kNone;
  bool in_group_ = false;     // inside a 102 {...} group
  bool seqend_seen_ = false;  // the compound has its SEQEND
};

/// The rule table with every family registered.
const RuleTable& AllRules();

}  // namespace orvin::prep
