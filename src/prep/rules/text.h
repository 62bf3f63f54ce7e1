// What the text rules share with the block expansion: a TEXT as the text
// rules write it (unmirrored, from the start of its baseline) carried by a
// map of the plane, which may mirror it.
#pragma once

#include <cstddef>

#include "geometry/affine.h"
#include "geometry/text_layout.h"
#include "prep/entity.h"

namespace orvin::prep {

/// The TEXT of the part [0, end) of `text` (group 10 the start of its
/// baseline, 50 its rotation, 40 its height, 41 its width factor, 1 its
/// string) under `plane`, written unmirrored over its mapped box; false when
/// the map flattens it to a line.
[[nodiscard]] bool MapPlacedText(const Entity& text, std::size_t end, const geometry::Affine2& plane,
                                 geometry::PlacedText* placed);

}  // namespace orvin::prep
