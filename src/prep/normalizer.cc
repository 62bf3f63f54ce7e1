/*
 * Turns one drawing into the converter's subset by running its sections through the rules, first
 * into an analysis and then into a writer. Analyse() must come first: it fills document_, settles
 * names and the shift, and decides whether entities spooled meanwhile can be used. WriteFront()
 * then writes what precedes the entities, which come from the spool or from WriteEntities()
 * reading the input again, and WriteEnd() closes the file. The passes share the reader and the
 * report, so a further pass rewinds the one, and the other is either reset or told not to count.
 */
#include "prep/normalizer.h"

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

}  // namespace

// Runs the structure pass, the block bodies and, if a rule asked for the extents, a measuring
// pass; layer names and the shift come last because they depend on what those passes found.
// Entities are spooled while names are still unsettled, so whether the spool can be used is judged
// only at the end.
bool Normalizer::Analyse(SubsetWriter* spool) {
  // The extents are measured when a rule reads them (below), and in this
  // pass when the far-out shift is chosen from them.
  AnalysisSink analysis(document_, options_.shift == ShiftMode::kAuto);
  // Empty without a spool, when the analysis alone takes the entities. They are declared at this
  // level because `sink` may point to them throughout the first pass.
  std::optional<WriterSink> spool_sink;
  std::optional<TeeSink> both;
  EntitySink* sink = &analysis;
  if (spool != nullptr) {
    spool_sink.emplace(*spool, document_);
    both.emplace(analysis, *spool_sink);
    sink = &*both;
  }
  RuleContext context{options_, report_, document_, *sink, AllRules()};
  SectionPass first(reader_, document_, report_, context);
  if (!first.Run(SectionPass::Kind::kStructure)) return false;
  // False whenever `spool` is null, so the test at the end dereferences it only when there is one.
  bool spooled = spool != nullptr;
  if (first.entities_before_blocks()) {
    // The INSERTs were judged before their blocks were known: start again,
    // the structure first, then the entities.
    spooled = false;
    // Clears what the abandoned pass recorded, which would otherwise count twice. The new context
    // leaves the spool out, as it may already hold entities from that pass.
    document_ = Document();
    report_.Reset();
    RuleContext again{options_, report_, document_, analysis, AllRules()};
    if (!reader_.Rewind()) return false;
    SectionPass structure(reader_, document_, report_, again);
    // Blocks are read and named before the entities, so that an INSERT can now be judged by its
    // block.
    if (!structure.Run(SectionPass::Kind::kStructureOnly)) return false;
    document_.NameBlocks(report_);
    if (!reader_.Rewind()) return false;
    SectionPass entities(reader_, document_, report_, again);
    if (!entities.Run(SectionPass::Kind::kEntities)) return false;
  }
  document_.NameBlocks(report_);
  // Taken before the block bodies run, as these may set the flag too. Bodies are written later, in
  // WriteFront(), when the extents are known; only main entities that read them spoil the spool.
  const bool entities_read_extents = document_.extents_used;
  analysis.set_main(false);
  RuleContext blocks{options_, report_, document_, analysis, AllRules()};
  ProcessBlockBodies(document_, blocks);
  if (document_.extents_used) {
    // A rule reads the extents: one more pass over the entities measures
    // them, counting nothing else.
    document_.extents = Extents();
    AnalysisSink measure(document_, true, false);
    RuleContext measuring{options_, report_, document_, measure, AllRules()};
    // The rules have counted these entities already. Counting is switched back on before a failure
    // is returned.
    report_.set_counting(false);
    bool ok = reader_.Rewind();
    if (ok) {
      SectionPass entities(reader_, document_, report_, measuring);
      ok = entities.Run(SectionPass::Kind::kEntities);
    }
    report_.set_counting(true);
    if (!ok) return false;
  }
  // Entities written while the extents were still unknown are written
  // again by the second pass.
  if (entities_read_extents) spooled = false;
  if (document_.full_form) (void)document_.TableOf("LAYER", 0);
  const Table* layer_table = document_.FindTable("LAYER");
  // Layers keep pointers to their table entries. Choosing between two existing vectors copies
  // neither, so the pointers reach into the document's own table.
  static const std::vector<Entity> kNoEntries;
  document_.layers.Resolve(layer_table != nullptr ? layer_table->entries : kNoEntries,
                           document_.full_form, report_);
  NoteReading(reader_.stats(), report_);
  // Needs the extents as they finally stand, and must precede the test of shifted() below.
  ChooseShift(options_, document_, report_);
  // The spool wrote its texts for an output with a code page; an output
  // without one writes those that could read as UTF-8 otherwise. Shifted
  // coordinates are written by a second pass.
  spool_usable_ = spooled && document_.layers.SpellingsKept() &&
                  (document_.full_form || !spool->wrote_utf8_like()) && !document_.far_out.shifted();
  return true;
}

void Normalizer::WriteFront(SubsetWriter& writer) {
  if (document_.full_form) {
    WriteHeaderSection(document_, writer, report_);
    WriteTablesSection(document_, writer, report_);
    // The rules counted what they do in the analysis already.
    WriterSink sink(writer, document_);
    RuleContext context{options_, report_, document_, sink, AllRules()};
    report_.set_counting(false);
    WriteBlocksSection(document_, writer, report_, context);
    report_.set_counting(true);
  }
  writer.Keyword("SECTION");
  writer.StructureName("ENTITIES");
  const FarOut& far = document_.far_out;
  // The two offsets add up: a source that already carried 1000000 in X and is shifted by a further
  // 500000 says 1500000.
  if (far.written()) {
    (void)writer.Pair(999, OffsetCommentText(far.source_x + far.shift_x, far.source_y + far.shift_y));
  }
}

bool Normalizer::WriteEntities(SubsetWriter& writer) {
  writer.set_undeclared(!document_.full_form);
  WriterSink sink(writer, document_);
  const FarOut& far = document_.far_out;
  ShiftSink shifted(sink, far.shift_x, far.shift_y);
  // The cast gives both arms one type, EntitySink&; entities pass through ShiftSink only when
  // there is a shift.
  RuleContext context{options_, report_, document_, far.shifted() ? static_cast<EntitySink&>(shifted) : sink,
                      AllRules()};
  report_.set_counting(false);
  bool ok = reader_.Rewind();
  if (ok) {
    SectionPass second(reader_, document_, report_, context);
    ok = second.Run(SectionPass::Kind::kEntities);
  }
  report_.set_counting(true);
  return ok;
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
  std::string spooled;
  SubsetWriter spool_writer;
  spool_writer.set_crlf(crlf);
  spool_writer.AttachString(&spooled);
  if (!normalizer.Analyse(spool ? &spool_writer : nullptr)) {
    *error = reader.error();
    return NormalizeStatus::kReadError;
  }
  // Asked after Analyse(), which does the reading; `*output` is still empty at this point.
  if (!reader.looks_like_dxf()) {
    *error = std::string("not a DXF file (") + reader.not_dxf_reason() + ")";
    return NormalizeStatus::kNotDxf;
  }
  SubsetWriter writer;
  writer.set_crlf(crlf);
  writer.AttachString(output);
  normalizer.WriteFront(writer);
  bool ok = true;
  // Both writers are flushed before the append: the spooled text must be complete, and the front
  // must stand in `*output` ahead of the entities, which bypass `writer`.
  if (normalizer.spool_usable()) {
    (void)spool_writer.Flush();
    (void)writer.Flush();
    output->append(spooled);
  } else {
    ok = normalizer.WriteEntities(writer);
  }
  Normalizer::WriteEnd(writer);
  (void)writer.Flush();
  if (!ok) {
    *error = reader.error();
    // Drops the front and whatever entities were written, so a failure yields no partial drawing.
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
