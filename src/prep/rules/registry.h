// The families of entity rules, one file each, named for what it holds;
// RegisterAllRules() calls every family's registration once (see
// rule_engine.h for adding one).
#pragma once

#include "prep/rule_engine.h"

namespace orvin::prep {

/// LINE, 3DLINE and POINT (rules/lines.cc).
void RegisterLineRules(RuleTable& table);
/// CIRCLE, ARC, ELLIPSE and SPLINE (rules/curves.cc).
void RegisterCurveRules(RuleTable& table);
/// TEXT, SHAPE, ATTDEF and MTEXT placed where the drawing puts them, TEXT
/// in object coordinates too (rules/text.cc).
void RegisterTextRules(RuleTable& table);
/// SOLID, TRACE and 3DFACE, with a 3DFACE's invisible edges (rules/faces.cc).
void RegisterFaceRules(RuleTable& table);
/// POLYLINE with VERTEX and SEQEND, LWPOLYLINE; stray VERTEX and SEQEND;
/// bulges, tapers, meshes and spline frames (rules/polylines.cc).
void RegisterPolylineRules(RuleTable& table);
/// HATCH (rules/hatches.cc).
void RegisterHatchRules(RuleTable& table);
/// LEADER (rules/leaders.cc).
void RegisterLeaderRules(RuleTable& table);
/// MULTILEADER and MLEADER (rules/multileaders.cc).
void RegisterMultileaderRules(RuleTable& table);
/// MESH, IMAGE and WIPEOUT (rules/meshes_and_images.cc).
void RegisterMeshAndImageRules(RuleTable& table);
/// INSERT and MINSERT with their ATTRIBs, and ATTRIB (rules/inserts.cc).
void RegisterInsertRules(RuleTable& table);
/// The dimensions (rules/dimensions.cc).
void RegisterDimensionRules(RuleTable& table);
/// CIRCLE, ARC, SOLID and TRACE in object coordinates, wrapped
/// around their world rules (rules/extrusions.cc).
void RegisterExtrusionRules(RuleTable& table);
/// The kinds that nothing finite, 2D and in model space stands for
/// (rules/dropped_kinds.cc).
void RegisterDroppedRules(RuleTable& table);

/// Registers every family.
void RegisterAllRules(RuleTable& table);

}  // namespace orvin::prep
