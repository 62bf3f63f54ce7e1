// The families of entity rules, one file each; RegisterAllRules() calls every
// family's registration once (see rule_engine.h for adding one).
#pragma once

#include "prep/rule_engine.h"

namespace orvin::prep {

/// LINE, POINT, CIRCLE, ARC, TEXT, SOLID, TRACE, 3DFACE, SHAPE, ATTDEF.
void RegisterBasicRules(RuleTable& table);
/// POLYLINE with VERTEX and SEQEND, LWPOLYLINE; stray VERTEX and SEQEND.
void RegisterPolylineRules(RuleTable& table);
/// INSERT and MINSERT with their ATTRIBs, ATTRIB, and the dimensions.
void RegisterInsertRules(RuleTable& table);
/// The kinds that nothing finite, 2D and in model space stands for.
void RegisterDroppedRules(RuleTable& table);

/// Bulges, tapers, meshes and spline frames of polylines; 3DFACE edges.
void RegisterCurveRules(RuleTable& table);

/// CIRCLE, ARC, TEXT, SOLID and TRACE in object coordinates.
void RegisterOcsRules(RuleTable& table);

/// ELLIPSE, SPLINE, MTEXT, HATCH and LEADER.
void RegisterModernRules(RuleTable& table);

/// Registers every family.
void RegisterAllRules(RuleTable& table);

}  // namespace orvin::prep
