#include "view/legend.h"

namespace orvin::view {

Legend MakeLegend(std::string title, const WalkStats& stats, const LayerFilter& filter,
                  const LayerStyles& styles) {
  Legend legend{std::move(title), &stats, &styles, {}};
  for (const auto& [layer, count] : stats.layers) {
    legend.layers.push_back(LegendLayer{layer, count, filter.Shows(layer)});
  }
  return legend;
}

}  // namespace orvin::view
