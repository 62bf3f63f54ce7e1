// The normalization of one drawing, apart from files and the command line:
// the first pass (the document, and the entities through the rules into the
// analysis), the names of layers and blocks, and the second pass that writes
// the drawing in the converter's subset. The program, the tests and the fuzz
// target all go through here.
#pragma once

#include <string>
#include <string_view>

#include "prep/document.h"
#include "prep/read/lenient_reader.h"
#include "prep/report.h"
#include "prep/rule_engine.h"
#include "prep/subset_writer.h"

namespace orvin::prep {

/// Normalizes the drawing of one open reader.
class Normalizer {
 public:
  Normalizer(const RuleOptions& options, LenientReader& reader, Report& report)
      : options_(options), reader_(reader), report_(report) {}

  /// Reads the drawing once: the document, the layers used, the extents, the
  /// output names. False when reading failed (the reader has the error).
  [[nodiscard]] bool Analyse();
  /// Writes the output drawing; Analyse() must have succeeded. False when
  /// reading failed on the second pass.
  [[nodiscard]] bool Write(SubsetWriter& writer);

  [[nodiscard]] const Document& document() const { return document_; }

 private:
  const RuleOptions& options_;
  LenientReader& reader_;
  Report& report_;
  Document document_;
};

/// What NormalizeText made of its input.
enum class NormalizeStatus : uint8_t { kWritten, kNotDxf, kReadError };

/// Normalizes the drawing `input` into `*output` (LF line ends unless
/// `crlf`); `*report` counts what the rules did, `*error` says why nothing
/// was written.
[[nodiscard]] NormalizeStatus NormalizeText(std::string_view input, const RuleOptions& options,
                                            bool crlf, std::string* output, Report* report,
                                            std::string* error);

}  // namespace orvin::prep
