/*
 * Gives names a form that stays distinct once written, measuring them in output bytes but passing
 * them around as UTF-8. Callers run Shape first, then Assign, which cuts, tests and reserves;
 * taken names are stored case-folded, so "Wall" blocks "WALL".
 */
#include "prep/unique_names.h"

#include "prep/subset_writer.h"
#include "prep/value_text.h"

namespace orvin::prep {

std::size_t UniqueNames::WrittenLength(std::string_view name) {
  std::string written;
  SubsetText(name, SubsetWriter::ValueLimit(2), &written);
  return written.size();
}

std::string UniqueNames::Cut(std::string_view name, std::size_t limit) {
  std::string written;
  SubsetText(name, limit, &written);
  std::string back;
  Cp1252ToUtf8(written, &back);
  return back;
}

std::string UniqueNames::Shape(std::string_view name, bool (*forbidden)(unsigned char),
                               bool undeclared) {
  std::string written;
  SubsetText(name, SubsetWriter::kCommentLimit, &written);
  // "Ã©" would be written as C3 A9, which reads as UTF-8 "é", so it is respelled in escapes.
  if (undeclared && HoldsUtf8Sequence(written)) SubsetText(name, SubsetWriter::kCommentLimit, &written, true);
  for (char& c : written) {
    if (forbidden(static_cast<unsigned char>(c))) c = '$';
  }
  std::string back;
  Cp1252ToUtf8(written, &back);
  return back;
}

void UniqueNames::Reserve(std::string_view name) {
  FoldCase(name, &folded_);
  taken_[folded_] = true;
}

bool UniqueNames::Free(std::string_view name) const {
  if (WrittenLength(name) > limit_) return false;
  std::string folded;
  FoldCase(name, &folded);
  return taken_.find(folded) == taken_.end();
}

std::string UniqueNames::Assign(std::string_view name) {
  std::string candidate = Cut(name, limit_);
  // With a limit of 8 and "LONGNAME" taken, "LONGNAME1" becomes "LONGNA~1": the cut makes room for
  // the suffix, which must be shorter than the limit.
  for (int n = 1; !Free(candidate); ++n) {
    const std::string suffix = "~" + std::to_string(n);
    candidate = Cut(name, limit_ - suffix.size()) + suffix;
  }
  Reserve(candidate);
  return candidate;
}

}  // namespace orvin::prep
