// The conversion actions of the DXF grammar, by name. Each rule of the grammar
// names one (or none); rules that do the same thing share a name. The parser
// hands the action of each reduced rule to its ActionSink, which switches on
// it; the rule number is kept only for the trace and the tests.
#pragma once

#include <cstdint>

namespace orvin::grammar {

/// What the converter does when a rule is reduced.
enum class Action : uint8_t {
  kNone,             ///< no action
  kLayerTable,       ///< the LAYER table is complete: run the layer dialogue
  kLayerEntry,       ///< one LAYER entry: record its name
  kBlockBegin,       ///< a block's header is read: open its file
  kBlockEnd,         ///< ENDBLK: close the block's file
  kPolylineBegin,    ///< POLYLINE keyword: the polyline's defaults
  kVerticesBegin,    ///< the polyline's header pairs are read
  kPolylineEnd,      ///< SEQEND
  kVertex,           ///< one VERTEX
  kSolidKeyword,     ///< SOLID (as opposed to 3DFACE)
  kFaceKeyword,      ///< 3DFACE
  kLine,             ///< LINE or 3DLINE
  kDimensionBegin,   ///< DIMENSION keyword: its defaults
  kDimension,        ///< a DIMENSION entity
  kPoint,            ///< a POINT entity
  kCircle,           ///< a CIRCLE entity
  kArc,              ///< an ARC entity
  kTextBegin,        ///< TEXT or SHAPE keyword: the text defaults
  kText,             ///< a TEXT entity
  kTrace,            ///< a TRACE entity (its own symbol file)
  kSolid,            ///< a SOLID or 3DFACE entity (its own symbol file)
  kShape,            ///< a SHAPE entity
  kInsertBegin,      ///< INSERT keyword: its defaults
  kInsert,           ///< an INSERT entity
  kAttdef,           ///< an ATTDEF entity
  kAttrib,           ///< an ATTRIB entity
};

/// Actions counting kNone; the grammar's static checks keep it in step.
inline constexpr int kActionCount = static_cast<int>(Action::kAttrib) + 1;

}  // namespace orvin::grammar
