#include "convert/inserts.h"
namespace orvin {
void Inserts::Start() {}
void Inserts::End() {}
}  // namespace orvin
