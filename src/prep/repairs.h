// The repairs of a run that may lose or change what a drawing holds: an input
// that ends without 0/EOF (inside a section or an entity), sections without
// their 0/ENDSEC, lines that fit no pair, lines cut at the reader's buffer,
// and entities dropped for a coordinate that is no number. Each kind gets one
// warning line on standard error in every run, with its count and the first
// line it happened at; --strict refuses to write a drawing that needed one.
#pragma once

#include <string>
#include <string_view>

#include "prep/read/lenient_reader.h"
#include "prep/report.h"

namespace orvin::prep {

/// The warning lines for the repairs of a run over `input_name` (each
/// "orvin-prep: warning: NAME: ...\n"), empty when none was needed. Names
/// from the drawing are shown with their control characters escaped.
[[nodiscard]] std::string RepairWarnings(std::string_view input_name, const ReadStats& stats,
                                         const Report& report);

}  // namespace orvin::prep
