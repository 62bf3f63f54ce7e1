// Polylines of the output: POLYLINE, its VERTEXes and one SEQEND with its
// layer. LWPOLYLINEs are rewritten into this form first, so whatever a later
// rule does with polylines (bulges, widths) it does in EmitPolyline for both.
#pragma once

#include "prep/entity.h"
#include "prep/rule_engine.h"

namespace orvin::prep {

/// Emits a POLYLINE entity made of POLYLINE, VERTEX and SEQEND parts.
void EmitPolyline(RuleContext& context, const Entity& polyline);

}  // namespace orvin::prep
