/*
 * Cuts blocks of text into lines: a line that lies within one block is returned in place, and only
 * one that crosses blocks is copied into joined_.
 */
#include "view/line_reader.h"

#include <algorithm>
#include <cstring>

namespace orvin::view {

void LineReader::Join(std::string_view part) {
  // The room falls to 0 once joined_ holds 4097 characters; the rest of the line is read but not
  // kept.
  const std::size_t room = kMaxLine + 1 - std::min(joined_.size(), kMaxLine + 1);
  joined_.append(part.substr(0, room));
}

bool LineReader::Next(std::string_view& line) {
  joined_.clear();
  bool started = false;  // some of the line was read in an earlier block
  while (text_.Fill()) {
    const char* const begin = text_.data();
    const std::size_t available = text_.available();
    const void* found = std::memchr(begin, '\n', available);
    if (found == nullptr) {
      Join(std::string_view(begin, available));
      text_.Advance(available);
      started = true;
      continue;
    }
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
    text_.Advance(length + 1);
    if (!started) {
      line = std::string_view(begin, std::min(length, kMaxLine + 1));
      return true;
    }
    Join(std::string_view(begin, length));
    line = joined_;
    return true;
  }
  line = joined_;
  // A last line without a line feed is still handed out.
  return started;
}

}  // namespace orvin::view
