// Which layers a run draws (--layers): all of them, or the listed ones.
#pragma once

#include <algorithm>
#include <vector>

namespace orvin::view {

class LayerFilter {
 public:
  LayerFilter() = default;
  /// Only `layers` (any order); all when it is empty.
  explicit LayerFilter(std::vector<int> layers) : layers_(std::move(layers)) {
    std::sort(layers_.begin(), layers_.end());
  }
  /// True when the layer is drawn.
  [[nodiscard]] bool Shows(int layer) const {
    return layers_.empty() || std::binary_search(layers_.begin(), layers_.end(), layer);
  }
  /// The listed layers, sorted; empty when all are drawn.
  [[nodiscard]] const std::vector<int>& listed() const { return layers_; }

 private:
  std::vector<int> layers_;
};

}  // namespace orvin::view
