// LINE, 3DLINE and POINT: the converter reads them as they are; each gets its
// layer first and every coordinate it reads made explicit, since the
// converter keeps the last value read for an omitted pair.

#include "prep/rules/output_entity.h"
#include "prep/rules/registry.h"

namespace orvin::prep {
namespace {

void LineRule(RuleContext& context, const Entity& entity) {
  EmitWithDefaults(context, entity, {{10, "0"}, {20, "0"}, {11, "0"}, {21, "0"}});
}

void PointRule(RuleContext& context, const Entity& entity) {
  EmitWithDefaults(context, entity, {{10, "0"}, {20, "0"}});
}

}  // namespace

void RegisterLineRules(RuleTable& table) {
  table.Add("LINE", LineRule);
  table.Add("3DLINE", LineRule);
  table.Add("POINT", PointRule);
}

}  // namespace orvin::prep
