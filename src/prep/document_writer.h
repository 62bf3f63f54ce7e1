// Writes the parts of the output that the document holds: the HEADER section
// (one kind of value per variable, AC1009), the TABLES section (the kept
// tables with their counts, the LAYER table as the layers resolved it) and
// the BLOCKS section (each header in the converter's form, each body through
// the rules). Also runs the block bodies through the analysis.
#pragma once

#include "prep/document.h"
#include "prep/report.h"
#include "prep/rule_engine.h"
#include "prep/subset_writer.h"

namespace orvin::prep {

/// Sends every block body's entities through `context` (its sink decides).
void ProcessBlockBodies(Document& document, RuleContext& context);

/// Writes the HEADER section.
void WriteHeaderSection(const Document& document, SubsetWriter& writer, Report& report);
/// Writes the TABLES section.
void WriteTablesSection(Document& document, SubsetWriter& writer, Report& report);
/// Writes the BLOCKS section; `context` writes the bodies.
void WriteBlocksSection(Document& document, SubsetWriter& writer, Report& report,
                        RuleContext& context);

}  // namespace orvin::prep
