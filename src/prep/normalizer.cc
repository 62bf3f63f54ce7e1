#include "prep/normalizer.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "prep/document_writer.h"
#include "prep/far_out_shift.h"
#include "prep/section_pass.h"
#include "prep/sinks.h"

namespace orvin::prep {
namespace {

/// The leniency of the reader, as notes.
void NoteReading(const ReadStats& stats, Report& report) {
  if (stats.binary) {
    report.Note(Rule::kReading, 0, "binary DXF", "echoes its bytes as lines and stops", "reads it");
  }
  if (stats.junk_lines != 0) {
    report.Note(Rule::kReading, 0,
                std::to_string(stats.junk_lines) + " lines in forms the converter does not read",
                "echoes them and may read a value line as a code", "skips them", stats.junk_lines);
  }
  if (stats.decimal_commas != 0) {
    report.Note(Rule::kReading, 0, std::to_string(stats.decimal_commas) + " reals with a decimal comma",
                "echoes their lines and keeps stale values", "reads the comma as a decimal point",
                stats.decimal_commas);
  }
  if (stats.after_eof != 0) {
    report.Note(Rule::kReading, 0, "data after 0/EOF", "stops with a syntax error", "ignores it");
  }
  if (stats.supplied_eof) {
    report.Note(Rule::kReading, 0, "input without 0/EOF", "stops with a syntax error at the end",
                "supplies it");
  }
}

/// Turns the report's counting off for one scope: the passes after the
/// analysis run the rules again, and what those do is counted once.
class CountingOff {
 public:
  explicit CountingOff(Report& report) : report_(report), was_(report.counting()) {
    report_.set_counting(false);
  }
  ~CountingOff() { report_.set_counting(was_); }
  CountingOff(const CountingOff&) = delete;
  CountingOff& operator=(const CountingOff&) = delete;

 private:
  Report& report_;
  bool was_;
};

// note [held entities]: an entity whose rule reads the drawing's extents
// (a chord tolerance, a fill or pattern) is written with them complete only
// after the last entity has been read. The first pass runs its rules all the
// same (for the analysis: its layers, its extents, the report's counts), but
// takes its output back out of the spool and keeps its source pairs with the
// spool's length at that moment; when the spool is copied into the output,
// each held entity is written there by the rules of the writing pass, with
// the extents complete. Everything else the writing pass would carry from
// entity to entity is the same then, with two exceptions, which the
// analysis checks for (note [plain first pass]): the pattern lines and the
// expansions counted by pass, which the entities that are not held would
// add to the writing pass's counts.
class HoldingFilter final : public EntityFilter {
 public:
  HoldingFilter(SubsetWriter& spool, HeldEntities& held, bool* failed)
      : spool_(spool), held_(held), failed_(*failed) {}
  void Process(RuleContext& context, const Entity& entity) override {
    const bool read_before = context.state.extents_read;
    context.state.extents_read = false;
    const std::size_t at = spool_.bytes();
    ProcessEntity(context, entity);
    if (context.state.extents_read && !(spool_.Rewind(at) && held_.Hold(at, entity))) failed_ = true;
    context.state.extents_read = context.state.extents_read || read_before;
  }

 private:
  SubsetWriter& spool_;
  HeldEntities& held_;
  bool& failed_;
};

// note [plain first pass]: the first pass and a pass that only measures the
// extents make the same entities of the main drawing (and so the same
// extents) when the rules' counts by pass do not come into it: the pattern
// lines of a drawing are bounded, and the block bodies whose resolution is
// judged during the first pass add theirs to its counts, and expansions are
// counted. A first pass that counted neither is plain: its extents are
// those the measuring pass would find, when it measured them (--shift=auto),
// and its spool with the held entities is what the writing pass writes.
bool PlainFirstPass(const RuleState& state) {
  const int analysis = static_cast<int>(Pass::kAnalysis);
  return state.pattern_lines[analysis] == 0 && state.expanded[analysis][0] == 0 &&
         state.expanded[analysis][1] == 0;
}

}  // namespace

RuleContext Normalizer::Context(Pass pass, EntitySink& sink) {
  return RuleContext(options_, report_, document_, sink, AllRules(), state_, pass);
}

bool Normalizer::EntityPass(Pass pass, EntitySink& sink) {
  std::optional<CountingOff> quiet;
  if (pass != Pass::kAnalysis) quiet.emplace(report_);
  if (!reader_.Rewind()) return false;
  RuleContext context = Context(pass, sink);
  SectionPass entities(reader_, document_, report_, context);
  return entities.Run(SectionPass::Kind::kEntities);
}

bool Normalizer::Analyse(SubsetWriter* spool) {
  // The extents are measured in the first pass when the far-out shift is
  // chosen from them, else by a pass of their own when a rule reads them
  // (MeasureExtents).
  const bool measuring = options_.shift == ShiftMode::kAuto && !measure_always_;
  AnalysisSink analysis(document_, report_, options_.shift == ShiftMode::kAuto);
  bool spooled = false;
  if (!ReadDrawing(analysis, spool, &spooled)) return false;
  const bool plain = PlainFirstPass(state_);
  document_.NameBlocks(report_);
  const bool entities_read_extents = state_.extents_read;
  AnalyseBlockBodies(analysis);
  if (state_.extents_read && !(measuring && plain) && !MeasureExtents()) return false;
  // Entities held back while the extents were still unknown are written
  // into the spool's copy (note [held entities]), else by the second pass.
  if (entities_read_extents && (!plain || holding_failed_)) spooled = false;
  SettleLayers();
  NoteReading(reader_.stats(), report_);
  ChooseShift(options_, document_, report_);
  // The spool wrote its texts for an output with a code page; an output
  // without one writes those that could read as UTF-8 otherwise. Shifted
  // coordinates are written by a second pass.
  spool_usable_ = spooled && document_.layers.SpellingsKept() &&
                  (document_.full_form || !spool->wrote_utf8_like()) && !document_.far_out.shifted();
  return true;
}

// The first pass: the document, and the entities through the rules into the
// analysis (and the spool, when there is one).
bool Normalizer::ReadDrawing(AnalysisSink& analysis, SubsetWriter* spool, bool* spooled) {
  std::optional<WriterSink> spool_sink;
  std::optional<TeeSink> both;
  std::optional<HoldingFilter> holding;
  EntitySink* sink = &analysis;
  if (spool != nullptr) {
    spool_sink.emplace(*spool, document_);
    // What an entity writes once its rule has read the extents is taken
    // back anyway.
    spool_sink->set_skip(&state_.extents_read);
    both.emplace(analysis, *spool_sink);
    holding.emplace(*spool, held_, &holding_failed_);
    sink = &*both;
  }
  RuleContext context = Context(Pass::kAnalysis, *sink);
  if (holding) context.filter = &*holding;
  SectionPass first(reader_, document_, report_, context);
  if (!first.Run(SectionPass::Kind::kStructure)) return false;
  *spooled = spool != nullptr && !first.entities_before_blocks();
  return !first.entities_before_blocks() || ReadBlocksFirst(analysis);
}

// The INSERTs were judged before their blocks were known: start again, the
// structure first, then the entities.
bool Normalizer::ReadBlocksFirst(AnalysisSink& analysis) {
  document_ = Document();
  state_ = RuleState();
  report_.Reset();
  if (!reader_.Rewind()) return false;
  RuleContext context = Context(Pass::kAnalysis, analysis);
  SectionPass structure(reader_, document_, report_, context);
  if (!structure.Run(SectionPass::Kind::kStructureOnly)) return false;
  document_.NameBlocks(report_);
  return EntityPass(Pass::kAnalysis, analysis);
}

// The entities of the block bodies, with their layers and what the rules do
// with them; no extents.
void Normalizer::AnalyseBlockBodies(AnalysisSink& analysis) {
  analysis.set_main(false);
  RuleContext context = Context(Pass::kAnalysis, analysis);
  ProcessBlockBodies(document_, context);
}

// A rule reads the extents: one more pass over the entities measures them,
// counting nothing else.
bool Normalizer::MeasureExtents() {
  document_.extents = Extents();
  AnalysisSink measure(document_, report_, true, false);
  return EntityPass(Pass::kMeasure, measure);
}

// The output's layers and their names, now that every entity is counted.
void Normalizer::SettleLayers() {
  if (document_.full_form) (void)document_.TableOf("LAYER", 0);
  const Table* layer_table = document_.FindTable("LAYER");
  const std::vector<Entity> no_entries;
  document_.layers.Resolve(layer_table != nullptr ? layer_table->entries : no_entries,
                           document_.full_form, report_);
}

void Normalizer::WriteFront(SubsetWriter& writer) {
  if (document_.full_form) {
    WriteHeaderSection(document_, writer, report_);
    WriteTablesSection(document_, writer, report_);
    // The rules counted what they do in the analysis already.
    WriterSink sink(writer, document_);
    RuleContext context = Context(Pass::kWrite, sink);
    const CountingOff quiet(report_);
    WriteBlocksSection(document_, writer, report_, context);
  }
  writer.Keyword("SECTION");
  writer.StructureName("ENTITIES");
  const FarOut& far = document_.far_out;
  if (far.written()) {
    (void)writer.Pair(999, OffsetCommentText(far.source_x + far.shift_x, far.source_y + far.shift_y));
  }
}

bool Normalizer::WriteEntities(SubsetWriter& writer) {
  writer.set_undeclared(!document_.full_form);
  WriterSink sink(writer, document_);
  const FarOut& far = document_.far_out;
  ShiftSink shifted(sink, far.shift_x, far.shift_y);
  return EntityPass(Pass::kWrite, far.shifted() ? static_cast<EntitySink&>(shifted) : sink);
}

bool Normalizer::WriteSpooled(SubsetWriter& writer,
                              const std::function<bool(uint64_t, uint64_t)>& copy,
                              std::string* error) {
  uint64_t done = 0;
  if (!held_.empty()) {
    if (!held_.Rewind()) {
      *error = "cannot read back the entities held in a temporary file";
      return false;
    }
    writer.set_undeclared(!document_.full_form);
    WriterSink sink(writer, document_);
    RuleContext context = Context(Pass::kWrite, sink);
    const CountingOff quiet(report_);
    uint64_t at = 0;
    Entity entity;
    while (held_.Next(&at, &entity)) {
      if (!copy(done, at)) return false;
      done = at;
      ProcessEntity(context, entity);
    }
    if (held_.failed()) {
      *error = "cannot read back the entities held in a temporary file";
      return false;
    }
  }
  return copy(done, UINT64_MAX);
}

void Normalizer::WriteEnd(SubsetWriter& writer) {
  writer.Keyword("ENDSEC");
  writer.Keyword("EOF");
}

bool Normalizer::Write(SubsetWriter& writer) {
  WriteFront(writer);
  // The ending is written even after a failed read, so only the result tells a whole drawing from
  // a broken one.
  const bool ok = WriteEntities(writer);
  WriteEnd(writer);
  return ok;
}

namespace {

NormalizeStatus Normalize(std::string_view input, const RuleOptions& options, bool crlf,
                          bool spool, std::string* output, Report* report, std::string* error) {
  output->clear();
  LenientReader reader;
  if (!reader.OpenMemory(input, "input", error)) return NormalizeStatus::kReadError;
  Normalizer normalizer(options, reader, *report);
  normalizer.set_measure_always(!spool);
  std::string spooled;
  SubsetWriter spool_writer;
  spool_writer.set_crlf(crlf);
  spool_writer.AttachString(&spooled);
  if (!normalizer.Analyse(spool ? &spool_writer : nullptr)) {
    *error = reader.error();
    return NormalizeStatus::kReadError;
  }
  if (!reader.looks_like_dxf()) {
    *error = std::string("not a DXF file (") + reader.not_dxf_reason() + ")";
    return NormalizeStatus::kNotDxf;
  }
  SubsetWriter writer;
  writer.set_crlf(crlf);
  writer.AttachString(output);
  normalizer.WriteFront(writer);
  bool ok = true;
  std::string write_error;
  if (normalizer.spool_usable()) {
    (void)spool_writer.Flush();
    ok = normalizer.WriteSpooled(
        writer,
        [&](uint64_t from, uint64_t to) {
          (void)writer.Flush();
          if (from < spooled.size()) output->append(spooled, from, std::min<uint64_t>(to, spooled.size()) - from);
          return true;
        },
        &write_error);
  } else {
    ok = normalizer.WriteEntities(writer);
  }
  Normalizer::WriteEnd(writer);
  (void)writer.Flush();
  if (!ok) {
    *error = write_error.empty() ? reader.error() : write_error;
    output->clear();
    return NormalizeStatus::kReadError;
  }
  return NormalizeStatus::kWritten;
}

}  // namespace

NormalizeStatus NormalizeText(std::string_view input, const RuleOptions& options, bool crlf,
                              std::string* output, Report* report, std::string* error) {
  return Normalize(input, options, crlf, true, output, report, error);
}

NormalizeStatus NormalizeTextTwoPasses(std::string_view input, const RuleOptions& options,
                                       bool crlf, std::string* output, Report* report,
                                       std::string* error) {
  return Normalize(input, options, crlf, false, output, report, error);
}

}  // namespace orvin::prep
