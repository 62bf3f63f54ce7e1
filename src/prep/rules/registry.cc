/*
 * Fills the caller's rule table by passing it through each family's registration in a fixed order.
 */
#include "prep/rules/registry.h"

namespace orvin::prep {

void RegisterAllRules(RuleTable& table) {
  RegisterLineRules(table);
  RegisterCurveRules(table);
  RegisterTextRules(table);
  RegisterFaceRules(table);
  RegisterPolylineRules(table);
  RegisterHatchRules(table);
  RegisterLeaderRules(table);
  RegisterMultileaderRules(table);
  RegisterMeshAndImageRules(table);
  RegisterInsertRules(table);
  RegisterDimensionRules(table);
  // Wraps the world rules of CIRCLE, ARC, SOLID and TRACE, so the curve and face families register
  // first.
  RegisterExtrusionRules(table);
  RegisterDroppedRules(table);
}

}  // namespace orvin::prep
