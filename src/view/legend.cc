/*
 * Joins a walk's record count for each layer with the filter's verdict and the layer's DXF names,
 * keeping pointers to the statistics and styles instead of copies.
 */
#include "view/legend.h"

namespace orvin::view {

Legend MakeLegend(std::string title, const WalkStats& stats, const LayerFilter& filter,
                  const LayerStyles& styles) {
  Legend legend{std::move(title), &stats, &styles, {}};
  for (const auto& [layer, count] : stats.layers) {
    std::string names;
    for (const std::string& name : styles.Names(layer)) {
      if (!names.empty()) names += ", ";
      names += name;
    }
    legend.layers.push_back(LegendLayer{layer, count, filter.Shows(layer), std::move(names)});
  }
  return legend;
}

}  // namespace orvin::view
