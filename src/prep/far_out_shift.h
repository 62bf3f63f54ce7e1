// Far-out coordinates: a drawing on a survey grid lies millions of units from
// the origin, where the converter's six significant digits no longer resolve
// it. A round offset is then subtracted from the main drawing's coordinates
// (the blocks are relative to their base points and stay as they are), and
// the main drawing says so in a comment that the converter copies into its
// output.
#pragma once

#include <string>
#include <string_view>

#include "prep/document.h"
#include "prep/entity.h"
#include "prep/report.h"
#include "prep/rule_engine.h"

namespace orvin::prep {

/// note [offset comment]: the comment "offset X Y" (999) first in the
/// ENTITIES section, X and Y what must be added to the main drawing's
/// coordinates to get the source's. The converter copies it as
/// "# offset X Y". False when `text` is no such comment.
[[nodiscard]] bool ParseOffsetComment(std::string_view text, double* x, double* y);
/// The text of the comment for the offset (x, y).
std::string OffsetCommentText(double x, double y);

/// Settles the drawing's shift once its extents are known (--shift=auto:
/// when six significant digits cannot resolve 1/1000 of the extent, the
/// round offset of geometry::RoundOffset, added to the source's own; none;
/// or what makes the output's offset the given one), and tells
/// the report the offset that the output carries.
void ChooseShift(const RuleOptions& options, Document& document, Report& report);

/// Subtracts the document's shift from every coordinate of the entities it
/// passes on.
class ShiftSink final : public EntitySink {
 public:
  ShiftSink(EntitySink& out, double x, double y) : out_(out), x_(x), y_(y) {}
  void Emit(const Entity& entity) override;

 private:
  EntitySink& out_;
  double x_;
  double y_;
  Entity buffer_;
};

}  // namespace orvin::prep
