#include "convert/layer_map.h"
namespace orvin {
void LayerMap::RecordLayer(const GroupStore&, DosTextWriter&) {}
int16_t LayerMap::LookupLayer(const GroupStore&) const { return 0; }
}  // namespace orvin
