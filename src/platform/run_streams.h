// The standard streams of one run and the route of the drawing records.
//
// The main output is standard output or the o option's file; the current
// output is where records and copied comments go, the main output or, while a
// block is open, its block file.
#pragma once

#include "platform/text_reader.h"
#include "platform/text_writer.h"

namespace orvin {

/// Streams owned by one run; the converter switches `current_output`.
struct RunStreams {
  DosTextReader standard_input;
  DosTextWriter standard_output;
  DosTextWriter standard_error;
  DosTextWriter output_file;
  DosTextWriter* main_output = &standard_output;
  DosTextWriter* current_output = &standard_output;
};

}  // namespace orvin
