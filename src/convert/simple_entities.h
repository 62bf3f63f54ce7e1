// LINE and 3DLINE, POINT, CIRCLE, ARC, DIMENSION and TEXT, and the note lines
// of SHAPE, ATTDEF and ATTRIB. Each end action reads the GroupStore at the
// moment of its reduction and writes to the current output; the start actions
// store the defaults that an entity may omit.
#pragma once

#include "convert/convert_context.h"

namespace orvin {

/// The actions of the entities that become one or a few records.
class SimpleEntities {
 public:
  /// The longest piece of a text that one "s" record carries.
  static constexpr int kTextChunkSize = 40;

  /// `origin` is the Origin of the current output.
  SimpleEntities(ConvertContext& context, const Origin& origin);

  /// LINE and 3DLINE: one "l" record, or "e" for layer 49 outside LiteralMode.
  void Line();
  /// POINT: one "p" record.
  void Point();
  /// CIRCLE: one "c" record with the centre and the point at angle 0.
  void Circle();
  /// ARC: one "a" record, every value rounded to 32 bits on the way.
  void Arc();
  /// Start action of DIMENSION: group 70 := 0.
  void DimensionStart();
  /// DIMENSION: zero, one or two "l" records by type.
  void Dimension();
  /// Start action of TEXT and of SHAPE: groups 41, 50, 51 := 0.0.
  void TextStart();
  /// TEXT: one "t" record, then the string in "s" records.
  void Text();
  /// SHAPE: the note line "# SHAPE".
  void Shape();
  /// ATTDEF: the note line "# ATTDEF".
  void Attdef();
  /// ATTRIB: the note line "# ATTRIB".
  void Attrib();

 private:
  /// One "l" record from (x_code, y_code) to (x2_code, y2_code).
  void DimensionLine(int x_code, int y_code, int x2_code, int y2_code);
  /// The end point of an arc at `degrees` (note [arc rounding]).
  void ArcPoint(float degrees, float radius, float cx, float cy, float& x, float& y) const;

  ConvertContext& context_;
  const Origin& origin_;
  /// The arc cosine of -1.0.
  const double pi_;
};

}  // namespace orvin
