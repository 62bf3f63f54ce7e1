// What the legend beside a picture shows: the title, the records by kind, the
// layers with their counts (those left out by --layers marked hidden), the
// missing names and the warnings. The SVG document and the HTML page each lay
// it out in their own way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "view/layer_filter.h"
#include "view/layer_style.h"
#include "view/walk_stats.h"

namespace orvin::view {

/// One layer of the legend.
struct LegendLayer {
  int layer = 0;
  std::uint64_t records = 0;
  bool shown = true;
  /// The DXF layer names mapped to it (--names), joined by ", ".
  std::string names;
};

struct Legend {
  std::string title;
  const WalkStats* stats = nullptr;
  const LayerStyles* styles = nullptr;
  /// Every layer with records, by number.
  std::vector<LegendLayer> layers;
};

/// The legend of a walk: `stats` and `styles` must outlive it.
[[nodiscard]] Legend MakeLegend(std::string title, const WalkStats& stats,
                                const LayerFilter& filter, const LayerStyles& styles);

}  // namespace orvin::view
