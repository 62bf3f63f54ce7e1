#include "convert/simple_entities.h"
namespace orvin {
void SimpleEntities::Line() {}
void SimpleEntities::Point() {}
void SimpleEntities::Circle() {}
void SimpleEntities::Arc() {}
void SimpleEntities::DimensionStart() {}
void SimpleEntities::Dimension() {}
void SimpleEntities::TextStart() {}
void SimpleEntities::Text() {}
void SimpleEntities::Shape() {}
void SimpleEntities::Attdef() {}
void SimpleEntities::Attrib() {}
}  // namespace orvin
