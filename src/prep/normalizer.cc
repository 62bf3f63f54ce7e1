#include "prep/normalizer.h"

#include <string>
#include <vector>

#include "prep/document_writer.h"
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

bool Normalizer::Analyse() {
  AnalysisSink analysis(document_);
  RuleContext context{options_, report_, document_, analysis, AllRules()};
  SectionPass first(reader_, document_, report_, context);
  if (!first.Run(SectionPass::Kind::kStructure)) return false;
  if (first.entities_before_blocks()) {
    // The INSERTs were judged before their blocks were known: start again,
    // the structure first, then the entities.
    document_ = Document();
    report_.Reset();
    if (!reader_.Rewind()) return false;
    SectionPass structure(reader_, document_, report_, context);
    if (!structure.Run(SectionPass::Kind::kStructureOnly)) return false;
    if (!reader_.Rewind()) return false;
    SectionPass entities(reader_, document_, report_, context);
    if (!entities.Run(SectionPass::Kind::kEntities)) return false;
  }
  analysis.set_main(false);
  ProcessBlockBodies(document_, context);
  if (document_.full_form) (void)document_.TableOf("LAYER", 0);
  const Table* layer_table = document_.FindTable("LAYER");
  static const std::vector<Entity> kNoEntries;
  document_.layers.Resolve(layer_table != nullptr ? layer_table->entries : kNoEntries,
                           document_.full_form, report_);
  document_.NameBlocks(report_);
  NoteReading(reader_.stats(), report_);
  return true;
}

bool Normalizer::Write(SubsetWriter& writer) {
  if (document_.full_form) {
    WriteHeaderSection(document_, writer, report_);
    WriteTablesSection(document_, writer, report_);
  }
  WriterSink sink(writer, document_);
  RuleContext context{options_, report_, document_, sink, AllRules()};
  // The rules counted what they do in the analysis already.
  report_.set_counting(false);
  if (document_.full_form) WriteBlocksSection(document_, writer, report_, context);
  writer.Keyword("SECTION");
  writer.StructureName("ENTITIES");
  bool ok = reader_.Rewind();
  if (ok) {
    SectionPass second(reader_, document_, report_, context);
    ok = second.Run(SectionPass::Kind::kEntities);
  }
  writer.Keyword("ENDSEC");
  writer.Keyword("EOF");
  report_.set_counting(true);
  return ok;
}

NormalizeStatus NormalizeText(std::string_view input, const RuleOptions& options, bool crlf,
                              std::string* output, Report* report, std::string* error) {
  output->clear();
  LenientReader reader;
  if (!reader.OpenMemory(input, "input", error)) return NormalizeStatus::kReadError;
  Normalizer normalizer(options, reader, *report);
  if (!normalizer.Analyse()) {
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
  const bool ok = normalizer.Write(writer);
  (void)writer.Flush();
  if (!ok) {
    *error = reader.error();
    output->clear();
    return NormalizeStatus::kReadError;
  }
  return NormalizeStatus::kWritten;
}

}  // namespace orvin::prep
