// The read-mostly state that the conversion actions share: the GroupStore
// they read, the streams, the options, the layer map and the identities of
// the run's input and o file. One context per run, built by the driver. What
// one family of actions changes (the Origin, the symbol counters, the names)
// belongs to that family.
#pragma once

#include <cstdint>
#include <string>

#include "convert/convert_options.h"
#include "convert/layer_map.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/run_streams.h"
#include "scanner/group_store.h"

namespace orvin {

/// Output units subtracted from every output coordinate.
struct Origin {
  float x = 0.0f;
  float y = 0.0f;
};

/// Everything the actions share within one run.
struct ConvertContext {
  ConvertContext(GroupStore& store_in, RunStreams& streams_in, ConvertOptions& options_in,
                 Console& console_in)
      : store(store_in), streams(streams_in), options(options_in), console(console_in) {}

  GroupStore& store;
  RunStreams& streams;
  ConvertOptions& options;
  Console& console;
  LayerMap layers;
  /// The files that no block or symbol file may replace: the input; the
  /// main output (what it writes to, and the file that the o name stands
  /// for, by identity and by location, as it may not exist before the run
  /// ends); and the response file.
  FileIdentity input_file;
  FileIdentity output_file;
  FileIdentity output_target;
  FileLocation output_location;
  FileIdentity response_file;

  /// The Orvelle layer of the group-8 text of the moment.
  [[nodiscard]] int16_t LookupLayer() const { return layers.LookupLayer(store); }
};

}  // namespace orvin
