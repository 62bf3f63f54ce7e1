/*
 * Fills one rule table by calling the registration of each rule family in a fixed order.
 */
#include "prep/rules/registry.h"

namespace orvin::prep {

void RegisterAllRules(RuleTable& table) {
  RegisterBasicRules(table);
  RegisterPolylineRules(table);
  RegisterInsertRules(table);
  RegisterDroppedRules(table);
  RegisterCurveRules(table);
  RegisterOcsRules(table);
  RegisterModernRules(table);
}

}  // namespace orvin::prep
