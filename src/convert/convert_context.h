// The state that the conversion actions share: the GroupStore they read, the
// streams, the options, the layer map, the Origin, SymbolName and the symbol
// counters. One context per run, built by the driver.
#pragma once

#include <cstdint>
#include <string>

#include "convert/layer_map.h"
#include "convert/symbol_names.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/run_streams.h"
#include "scanner/group_store.h"

namespace orvin {

/// Option values that the driver sets and the actions read.
struct ConvertOptions {
  int16_t literal_mode = 0;
  float text_factor = 5.0f;
  bool parser_trace = false;
  /// The response file; the dialogue's ask mode may fill it in.
  std::string response_path;
};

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
  Origin origin;
  /// The current block, symbol file or inserted block name, at most 40 characters.
  char symbol_name[41] = {};
  /// First free SOLID.nnn and TRACE.nnn numbers; they never wrap.
  int32_t next_solid_number = 0;
  int32_t next_trace_number = 0;
  /// The symbol files of this run, which no block file may replace.
  WrittenSymbols written_symbols;
  /// The input file and the o option's file, which no other output may replace.
  FileIdentity input_file;
  FileIdentity output_file;

  /// The Orvelle layer of the group-8 text of the moment.
  [[nodiscard]] int16_t LookupLayer() const { return layers.LookupLayer(store); }
};

}  // namespace orvin
