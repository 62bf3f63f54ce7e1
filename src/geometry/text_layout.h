// Where a line of text stands. A TEXT (ATTRIB, ATTDEF) is resolved from its
// justification to a run in a frame of its own; runs, of a TEXT or of an
// MTEXT's lines, are then carried into the drawing's plane as unmirrored
// texts, each with the start of its baseline, its reading angle and height.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "geometry/affine.h"
#include "geometry/vec.h"

namespace orvin::geometry {

/// A piece of one line of text in the frame of its text: x along the reading
/// direction, y up, the capitals standing on y = start.y from x = start.x to
/// start.x + width.
struct TextRun {
  Vec2 start;
  double width = 0.0;
  double height = 0.0;
  int line = 0;        ///< runs of one line share it; lines count from 0
  std::string text;    ///< as a TEXT string writes it
};

/// The groups of a TEXT that place it, in its own plane (its OCS).
struct TextPlacement {
  Vec2 first;                 ///< group 10
  Vec2 second;                ///< group 11
  bool has_second = false;    ///< false: the alignment point is group 10
  double height = 1.0;        ///< group 40, the capital height
  double rotation = 0.0;      ///< group 50, degrees counter-clockwise
  double width_factor = 1.0;  ///< group 41, else the style's
  int generation = 0;         ///< group 71: 2 backward, 4 upside down
  int horizontal = 0;         ///< group 72: left, center, right, aligned, middle, fit
  int vertical = 0;           ///< group 73: baseline, bottom, middle, top
};

/// A TEXT as one run and the map from the run's frame into the text's plane.
struct JustifiedText {
  Affine2 to_plane;
  TextRun run;
};

/// note [text justification]: the run of TEXT `text` (width by TextWidth) and
/// its frame. The frame turns by the rotation about the alignment point and
/// mirrors there (x for backward, y for upside down); in it the alignment
/// point is the origin and the text starts there (72 = 0) or its ink
/// (TextInk) is centred on it or ends there (1 and 4, 2), its baseline 0, the descent,
/// half or all of the height below it (73 = 0 to 3; 72 = 4 puts the point
/// midway between the descent and the capitals). Aligned (3) and fit (5)
/// take the direction from 10 to 11 and start their ink at 10: fit keeps its
/// height, aligned scales it so that its ink, at width factor 1, reaches 11
/// (a record draws no width factor). A 72 outside 0-5
/// or a 73 outside 0-3 (with a 72 below 3), or a fit or aligned text whose
/// points coincide, makes a left text at 10; justified text without 11
/// aligns on 10.
JustifiedText JustifyText(const TextPlacement& placement, std::string_view text);

/// A text as the converter's record holds it: unmirrored, reading at
/// `rotation` from `start`.
struct PlacedText {
  Vec2 start;
  double height = 0.0;
  double rotation = 0.0;  ///< degrees in [0, 360)
  std::string text;
};

/// note [unmirrored runs]: each run carried by `to_world`, one PlacedText a
/// run, in order. The height is the run's capital height measured across
/// its baseline in the world. A map that mirrors would write glyphs mirrored,
/// which a record cannot: each run is written unmirrored over the same box
/// instead, reading left to right: either along its box the other way
/// (then a line's runs swap their places about the middle of the line, so
/// the line still reads in its order) or standing on its box's top edge,
/// whichever of the two reads towards +x (towards +y when upright). A map
/// that flattens the runs' boxes gives nothing.
std::vector<PlacedText> PlaceRuns(const std::vector<TextRun>& runs, const Affine2& to_world);

}  // namespace orvin::geometry
