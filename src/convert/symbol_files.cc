#include "convert/symbol_files.h"
namespace orvin {
bool SymbolFiles::Trace() { return true; }
bool SymbolFiles::Solid() { return true; }
}  // namespace orvin
