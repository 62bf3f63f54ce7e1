/*
 * Builds each message as one string before calling WriteAll, so a line normally goes out in a
 * single write; Warn and UsageError build on Say.
 */
#include "platform/messages.h"

#include <unistd.h>

#include <cerrno>

namespace orvin {

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    // Zero counts as failure too, since retrying a write that takes nothing could loop forever.
    if (wrote <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

void Messages::Say(std::string_view text) const {
  std::string line = program_;
  line += ": ";
  line += text;
  line += '\n';
  (void)WriteAll(fd_, line);
}

void Messages::Warn(std::string_view text) const {
  std::string line = "warning: ";
  line += text;
  Say(line);
}

int Messages::UsageError(std::string_view text) const {
  Say(text);
  (void)WriteAll(fd_, "Try '" + program_ + " --help' for more information.\n");
  return 2;
}

}  // namespace orvin
