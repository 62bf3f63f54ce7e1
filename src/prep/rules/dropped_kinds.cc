// Entities that nothing finite, 2D and in model space stands for: dropped,
// each counted.

#include <string>

#include "prep/rules/registry.h"

namespace orvin::prep {
namespace {

// Dropping means never calling context.out.Emit, so the note is the entity's only trace. Inside a
// block body the sink receives nothing either, so a dropped entity neither widens the block's
// measured extent nor uses up kMaxExpandedEntities.
void DropRule(RuleContext& context, const Entity& entity) {
  context.report.Note(Rule::kDroppedKinds, entity.first_line(), "entity " + std::string(entity.kind()),
                      "merges it into the entity before (or stops when it comes first)",
                      "drops it: nothing finite and 2D stands for it");
}

// Registration walks this array, so a kind added here needs no other change. The entries are
// string literals, so their pointers stay valid for the whole run.
constexpr const char* kDroppedKinds[] = {
    "VIEWPORT",      "XLINE",           "RAY",             "MLINE",           "OLEFRAME",
    "OLE2FRAME",     "3DSOLID",         "REGION",          "BODY",            "SURFACE",
    "PLANESURFACE",  "EXTRUDEDSURFACE", "LOFTEDSURFACE",   "REVOLVEDSURFACE", "SWEPTSURFACE",
    "NURBSURFACE",   "TOLERANCE",       "PDFUNDERLAY",     "DWFUNDERLAY",     "DGNUNDERLAY",
    "ACAD_PROXY_ENTITY", "ACAD_TABLE",  "LIGHT",           "SUN",             "POINTCLOUD",
    "POINTCLOUDEX",  "GEOPOSITIONMARKER", "CAMERA",        "SECTIONOBJECT",
};

}  // namespace

void RegisterDroppedRules(RuleTable& table) {
  for (const char* kind : kDroppedKinds) table.Add(kind, DropRule);
}

}  // namespace orvin::prep
