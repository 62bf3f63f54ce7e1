// LINE and 3DLINE, POINT, CIRCLE, ARC, DIMENSION and TEXT, and the note lines
// of SHAPE, ATTDEF and ATTRIB. Each end action reads the GroupStore at the
// moment of its reduction and writes to the current output.
#pragma once

#include "convert/convert_context.h"

namespace orvin {

/// The actions of the entities that become one or a few records.
class SimpleEntities {
 public:
  explicit SimpleEntities(ConvertContext& context) : context_(context) {}

  void Line();
  void Point();
  void Circle();
  void Arc();
  /// Start action of DIMENSION: group 70 := 0.
  void DimensionStart();
  void Dimension();
  /// Start action of TEXT and of SHAPE: groups 41, 50, 51 := 0.0.
  void TextStart();
  void Text();
  void Shape();
  void Attdef();
  void Attrib();

 private:
  ConvertContext& context_;
};

}  // namespace orvin
