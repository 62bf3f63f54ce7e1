#include "convert/block_files.h"
namespace orvin {
bool BlockFiles::Begin() { return true; }
bool BlockFiles::End() { return true; }
bool BlockFiles::CloseAtExit() { return true; }
}  // namespace orvin
