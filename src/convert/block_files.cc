#include "convert/block_files.h"

#include <cassert>
#include <cstring>
#include <string>

#include "convert/record_writer.h"
#include "platform/block_file_name.h"
#include "platform/file_system.h"
#include "platform/message_text.h"

namespace orvin {
namespace {

void WriteNamed(DosTextWriter& errors, const char* before, const char* name, const char* after) {
  errors.Write(before);
  errors.Write(name);
  errors.Write(after);
}

/// The same with the name's control characters escaped: the name comes from
/// the drawing.
void WriteEscapedNamed(DosTextWriter& errors, const char* before, const char* name,
                       const char* after) {
  errors.Write(before);
  WriteEscaped(errors, name);
  errors.Write(after);
}

/// True when the bare name `path` is where the o file stands once the run
/// ends, whether or not it exists yet.
bool IsOutputLocation(const ConvertContext& context, const std::string& path) {
  const FileLocation& output = context.output_location;
  return !output.name.empty() && path == output.name && LocateFile(path) == output;
}

}  // namespace

bool MayWriteNamed(const ConvertContext& context, const char* name) {
  DosTextWriter& errors = context.streams.standard_error;
  const std::string path(name);
  if (path.empty() || path == "." || path == "..") {
    WriteEscapedNamed(errors, "Error: couldn't open ", name, " for write.\n");
    return false;
  }
  // note [outputs never replace the input]: checked by device and inode
  // before the file is replaced, so links and other spellings are caught too.
  // The o file is written under another name until the run ends, so its name
  // is also compared as a place.
  const FileIdentity existing = IdentifyFile(path);
  if (existing == context.input_file) {
    WriteEscapedNamed(errors, "Error: ", name, " is the input file.\n");
    return false;
  }
  if (existing == context.output_file || existing == context.output_target ||
      IsOutputLocation(context, path)) {
    WriteEscapedNamed(errors, "Error: ", name, " is the output file.\n");
    return false;
  }
  if (existing == context.response_file) {
    WriteEscapedNamed(errors, "Error: ", name, " is the response file.\n");
    return false;
  }
  return true;
}

bool BlockFiles::OpenBlockFile(const char* name) {
  if (!MayWriteNamed(context_, name)) return false;
  DosTextWriter& errors = context_.streams.standard_error;
  if (symbols_.Holds(name)) {
    WriteEscapedNamed(errors, "Error: ", name, " is a symbol file.\n");
    return false;
  }
  // note [replace, never write through]: the drawing chooses block names, so
  // a link under the name must not lead its records into a file elsewhere.
  // The name is removed (a directory stays) and made anew, exclusively.
  RemoveName(name);
  if (block_file_.CreateNewFile(name) != DosTextWriter::CreateResult::kCreated) {
    WriteEscapedNamed(errors, "Error: couldn't open ", name, " for write.\n");
    return false;
  }
  return true;
}

bool BlockFiles::Begin() {
  assert(!block_file_.is_open() && "blocks do not nest");
  const GroupStore& store = context_.store;
  SymbolNameText name;
  CutSymbolName(name, store.Text(2));
  // One warning per block, showing the name before its substitutions (note
  // [symbol name characters]).
  if (HasForbiddenNameChar(name)) {
    WriteNamed(context_.streams.standard_error, "Illegal char found in symbol name ", name,
               ".  Substituting '$' for it.\n");
  }
  BlockFileName(name, name);
  if (!OpenBlockFile(name)) return false;
  return_stream_ = context_.streams.current_output;
  context_.streams.current_output = &block_file_;
  // note [origin rounding]: an Origin, a block's base point here and a symbol
  // file's corner 1, is its point times 1000 rounded once to a 32-bit real;
  // entity coordinates keep their full double product, so a point on the
  // Origin comes out as the rounding residual.
  origin_.x = static_cast<float>(static_cast<double>(store.Real(10)) * COORD_SCALE);
  origin_.y = static_cast<float>(static_cast<double>(store.Real(20)) * COORD_SCALE);
  return true;
}

bool BlockFiles::End() {
  assert(block_file_.is_open() && return_stream_ != nullptr);
  const bool written = CloseBlockFile();
  origin_ = Origin{};
  return written;
}

bool BlockFiles::CloseAtExit() {
  if (!block_file_.is_open()) return true;
  return CloseBlockFile();
}

bool BlockFiles::CloseBlockFile() {
  const bool written = block_file_.Close();
  context_.streams.current_output = return_stream_;
  return_stream_ = nullptr;
  if (!written) {
    WriteEscapedNamed(context_.streams.standard_error, "Error: couldn't write ",
                      block_file_.name().c_str(), ".\n");
  }
  return written;
}

}  // namespace orvin
