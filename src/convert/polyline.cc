#include "convert/polyline.h"
namespace orvin {
Polyline::Polyline(ConvertContext& context) : context_(context) {}
void Polyline::Start() {}
void Polyline::Header() {}
void Polyline::Vertex() {}
void Polyline::End() {}
}  // namespace orvin
