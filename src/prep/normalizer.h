// The normalization of one drawing, apart from files and the command line:
// the first pass (the document, and the entities through the rules into the
// analysis), the names of layers and blocks, and the second pass that writes
// the drawing in the converter's subset. The program, the tests and the fuzz
// target all go through here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "prep/document.h"
#include "prep/held_entities.h"
#include "prep/read/lenient_reader.h"
#include "prep/report.h"
#include "prep/rule_engine.h"
#include "prep/sinks.h"
#include "prep/subset_writer.h"

namespace orvin::prep {

/// Normalizes the drawing of one open reader.
///
/// note [spooled entities]: the LAYER table comes before the entities in the
/// output, but which layers it holds, and under which names, is known only
/// once every entity has been read. The first pass therefore writes the
/// entities to a spool as it goes, each layer under the name the source gave
/// it; when the names are settled and every layer kept its spelling (nearly
/// always), the spool is the output's ENTITIES section as it stands. When
/// some name changed (or the coordinates are shifted), a second pass over
/// the input writes the entities again. The entities whose output depends
/// on the drawing's extents are held back from the spool and written into
/// it when it is copied (note [held entities] in normalizer.cc).
class Normalizer {
 public:
  Normalizer(const RuleOptions& options, LenientReader& reader, Report& report)
      : options_(options), reader_(reader), report_(report) {}

  /// Reads the drawing once: the document, the layers used, the extents, the
  /// output names; the entities also go to `spool` when given. False when
  /// reading failed (the reader has the error).
  [[nodiscard]] bool Analyse(SubsetWriter* spool = nullptr);
  /// After Analyse(): whether the spool, with the held entities written
  /// into it by WriteSpooled, holds the output's entities.
  [[nodiscard]] bool spool_usable() const { return spool_usable_; }
  /// Writes HEADER, TABLES and BLOCKS (when the drawing has them) and the
  /// start of the ENTITIES section.
  void WriteFront(SubsetWriter& writer);
  /// Writes the entities by a second pass over the input; false when reading failed.
  [[nodiscard]] bool WriteEntities(SubsetWriter& writer);
  /// Copies a usable spool into the output through `copy` (which appends the
  /// spool's bytes [from, to), `to` past its end meaning up to the end, after
  /// what `writer` has written), with the held entities written by `writer`
  /// in their places. False with `*error` set when some writing or reading failed.
  [[nodiscard]] bool WriteSpooled(SubsetWriter& writer,
                                  const std::function<bool(uint64_t, uint64_t)>& copy,
                                  std::string* error);
  /// Measures the extents by a pass of their own whenever a rule reads them,
  /// even when the first pass found them (to hold the two against each other).
  void set_measure_always(bool always) { measure_always_ = always; }
  /// Where the held entities are kept once they outgrow memory.
  void set_held_directory(const std::string& directory) { held_.set_directory(directory); }
  /// Ends the ENTITIES section and the file.
  static void WriteEnd(SubsetWriter& writer);
  /// WriteFront, WriteEntities and WriteEnd: the output without a spool.
  [[nodiscard]] bool Write(SubsetWriter& writer);

  [[nodiscard]] const Document& document() const { return document_; }

 private:
  // The passes of Analyse(), in their order.
  [[nodiscard]] bool ReadDrawing(AnalysisSink& analysis, SubsetWriter* spool, bool* spooled);
  [[nodiscard]] bool ReadBlocksFirst(AnalysisSink& analysis);
  void AnalyseBlockBodies(AnalysisSink& analysis);
  [[nodiscard]] bool MeasureExtents();
  void SettleLayers();

  /// One pass over the input's entities through the rules into `sink`;
  /// only the analysis counts what the rules do.
  [[nodiscard]] bool EntityPass(Pass pass, EntitySink& sink);
  /// The rules' view of this run in `pass`, their output going to `sink`.
  [[nodiscard]] RuleContext Context(Pass pass, EntitySink& sink);

  const RuleOptions& options_;
  LenientReader& reader_;
  Report& report_;
  Document document_;
  RuleState state_;
  HeldEntities held_;
  bool holding_failed_ = false;
  bool measure_always_ = false;
  bool spool_usable_ = false;
};

/// What NormalizeText made of its input.
enum class NormalizeStatus : uint8_t { kWritten, kNotDxf, kReadError };

/// Normalizes the drawing `input` into `*output` (LF line ends unless
/// `crlf`); `*report` counts what the rules did, `*error` says why nothing
/// was written.
[[nodiscard]] NormalizeStatus NormalizeText(std::string_view input, const RuleOptions& options,
                                            bool crlf, std::string* output, Report* report,
                                            std::string* error);

/// The same, always by a second pass, without a spool, and the extents
/// that a rule reads measured by a pass of their own (to hold both ways of
/// writing the entities against each other).
[[nodiscard]] NormalizeStatus NormalizeTextTwoPasses(std::string_view input,
                                                     const RuleOptions& options, bool crlf,
                                                     std::string* output, Report* report,
                                                     std::string* error);

}  // namespace orvin::prep
