// The file name that a block's records are written under, made from the
// block's name: shared by the converter, which writes the block files, and by
// the viewer, which finds the file that an "m" record names.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvin {

/// The longest symbol name in characters; longer names are cut.
inline constexpr std::size_t kSymbolNameLength = 40;

/// True when `name` holds a character that may not stand in a file name.
[[nodiscard]] bool HasForbiddenNameChar(std::string_view name);

/// Writes the file name of the block `name` into `file_name` (room for
/// kSymbolNameLength + 1 characters): the first 40 characters with '$' for
/// each forbidden one, terminated; returns its length. `file_name` may be the
/// characters of `name` itself.
std::size_t BlockFileName(std::string_view name, char* file_name);

}  // namespace orvin
