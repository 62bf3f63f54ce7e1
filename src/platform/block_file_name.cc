#include "platform/block_file_name.h"

namespace orvin {
namespace {

// note [symbol name characters]
// The six characters of "*><|\"'" may not stand in a symbol name of the
// drafting package; '/' and '\' would lead the file out of the current
// directory. Each of them becomes '$'.
constexpr std::string_view kForbidden = "*><|\"'/\\";

}  // namespace

bool HasForbiddenNameChar(std::string_view name) {
  return name.find_first_of(kForbidden) != std::string_view::npos;
}

std::size_t BlockFileName(std::string_view name, char* file_name) {
  std::size_t length = 0;
  while (length < kSymbolNameLength && length < name.size() && name[length] != '\0') {
    const char c = name[length];
    file_name[length] = kForbidden.find(c) == std::string_view::npos ? c : '$';
    ++length;
  }
  file_name[length] = '\0';
  return length;
}

}  // namespace orvin
