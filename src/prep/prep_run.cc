#include "prep/prep_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "pipeline/thread_plan.h"
#include "platform/file_system.h"
#include "platform/message_text.h"
#include "platform/messages.h"
#include "platform/output_file.h"
#include "prep/normalizer.h"
#include "prep/prep_options.h"
#include "prep/read/lenient_reader.h"
#include "prep/repairs.h"
#include "prep/report.h"
#include "prep/spool_file.h"
#include "prep/rule_engine.h"
#include "prep/subset_writer.h"

#ifndef ORVIN_PREP_VERSION
// Must be a string literal, as it is joined to the text around it at compile time.
#define ORVIN_PREP_VERSION "0"
#endif

namespace orvin::prep {
namespace {

void Message(const std::string& text) { Messages("orvin-prep", 2).Say(EscapedUtf8(text)); }

void UsageError(const std::string& text) {
  (void)Messages("orvin-prep", 2).UsageError(EscapedUtf8(text));
}

/// True when `a` and `b` name one file: the same device and inode, or, when
/// either does not exist yet, the same path ("./x" is "x").
bool SameFile(const std::string& a, const std::string& b) {
  const FileIdentity first = IdentifyFile(a);
  const FileIdentity second = IdentifyFile(b);
  if (first.valid && second.valid) return first == second;
  return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

/// The usage error of two names of the run that are one file, or empty: the
/// output or the response template must never replace the input, nor the
/// output the template ("-" is a stream, never a file).
std::string SameFileError(const PrepOptions& options) {
  const struct {
    const std::string& name;
    const char* what;
  } files[] = {{options.output, "-o"},
               {options.response_template, "--response-template"},
               {options.input, "the input"}};
  for (std::size_t i = 0; i < 2; ++i) {
    for (std::size_t k = i + 1; k < 3; ++k) {
      const std::string& a = files[i].name;
      const std::string& b = files[k].name;
      if (a.empty() || b.empty() || a == "-" || b == "-" || !SameFile(a, b)) continue;
      const char* other = k == 1 ? "the response template" : files[k].what;
      return std::string(files[i].what) + " " + a + " names " + other + " " + b;
    }
  }
  return "";
}

class PrepRun {
 public:
  PrepRun(const PrepOptions& options, bool read_ahead, std::size_t batch_pairs)
      : options_(options), normalizer_(options.rules, reader_, report_) {
    reader_.set_read_ahead(read_ahead, batch_pairs != 0 ? batch_pairs : LenientReader::kBatchPairs);
    spool_writer_.set_behind(read_ahead);
    reader_.set_preparer(RealFacts);
    threads_ = read_ahead;
  }
  [[nodiscard]] int Run();

 private:
  void StartSpool();
  [[nodiscard]] int CheckInput();
  [[nodiscard]] int WriteListings();
  [[nodiscard]] int WriteDrawing(OutputFile& output);
  [[nodiscard]] int Failed(OutputFile& output, const std::string& error);
  [[nodiscard]] std::string LayerList() const;
  [[nodiscard]] std::string ResponseTemplate() const;

  const PrepOptions& options_;
  const char* input_name_ = options_.input == "-" ? "standard input" : options_.input.c_str();
  LenientReader reader_;
  Report report_;
  Normalizer normalizer_;
  SpoolFile spool_;
  SubsetWriter spool_writer_;
  bool threads_ = false;  // more than one thread
  bool spooling_ = false;
};

std::string PrepRun::LayerList() const {
  std::string out = "name\tcolour\tentities\n";
  for (const LayerInfo* layer : normalizer_.document().layers.Kept()) {
    out += EscapedUtf8(layer->output) + "\t" + std::to_string(layer->colour) + "\t" +
           std::to_string(layer->entities) + "\n";
  }
  return out;
}

// note [template numbers]: the converter reads each line's leading number
// as the answer for the entry of the same place. 0 everywhere asks for an
// edit; 1 to n keeps every layer apart; the colour groups layers as the
// drawing coloured them (an off layer's negative colour without its sign).
std::string PrepRun::ResponseTemplate() const {
  std::string out;
  if (!normalizer_.document().full_form) return out;
  long order = 0;
  for (const LayerInfo* layer : normalizer_.document().layers.Kept()) {
    ++order;
    const long number = options_.template_numbers == TemplateNumbers::kOrder    ? order
                        : options_.template_numbers == TemplateNumbers::kColour ? std::labs(layer->colour)
                                                                                : 0;
    out += std::to_string(number) + " = " + layer->output + " (" + std::to_string(layer->colour) + ")\n";
  }
  return out;
}

int PrepRun::Run() {
  std::string error;
  if (!reader_.Open(options_.input.c_str(), &error)) {
    Message(error);
    return 1;
  }
  report_.set_explaining(options_.explain);
  const bool writes = !options_.explain && !options_.layers;
  if (writes) StartSpool();
  if (!normalizer_.Analyse(spooling_ ? &spool_writer_ : nullptr)) {
    Message(reader_.error());
    return 1;
  }
  if (const int status = CheckInput(); status != 0) return status;
  OutputFile output;
  output.Keep(options_.input == "-" ? IdentifyDescriptor(0) : IdentifyFile(options_.input),
              "the input file");
  if (!options_.response_template.empty() &&
      !output.WriteWhole(options_.response_template, ResponseTemplate(), &error)) {
    Message(error);
    return 1;
  }
  return writes ? WriteDrawing(output) : WriteListings();
}

// The first pass spools the entities beside the output when a drawing is
// to be written (note [spooled entities]).
void PrepRun::StartSpool() {
  const std::size_t slash = options_.output.rfind('/');
  const std::string directory = options_.output == "-" || slash == std::string::npos
                                    ? std::string(".")
                                    : options_.output.substr(0, slash == 0 ? 1 : slash);
  spooling_ = spool_.Open(options_.output == "-" ? std::string("/tmp") : directory);
  normalizer_.set_held_directory(options_.output == "-" ? std::string("/tmp") : directory);
  if (spooling_) {
    spool_writer_.set_crlf(options_.crlf);
    spool_writer_.AttachDescriptor(spool_.descriptor());
  }
}

// After the first pass: an input that is no drawing is refused; each repair
// is told, and under --strict stops the run before anything is written.
int PrepRun::CheckInput() {
  if (!reader_.looks_like_dxf()) {
    Message(std::string(input_name_) + ": not a DXF file (" + reader_.not_dxf_reason() + ")");
    return 1;
  }
  const std::string warnings = RepairWarnings(input_name_, reader_.stats(), report_);
  WriteAll(2, warnings);
  if (options_.strict && !warnings.empty()) {
    Message(std::string(input_name_) + ": nothing written: the input needed the repairs above (--strict)");
    return 1;
  }
  return 0;
}

int PrepRun::WriteListings() {
  std::string out;
  if (options_.explain) out += report_.Explanation();
  if (options_.layers) out += LayerList();
  WriteAll(1, out);
  return 0;
}

int PrepRun::WriteDrawing(OutputFile& output) {
  std::string error;
  if (!output.Open(options_.output, &error)) {
    Message(error);
    return 1;
  }
  SubsetWriter writer;
  writer.set_behind(threads_);
  writer.set_crlf(options_.crlf);
  writer.AttachDescriptor(output.descriptor());
  normalizer_.WriteFront(writer);
  // A spool that could not be written whole is no loss: the second pass
  // writes the entities instead.
  if (spooling_ && normalizer_.spool_usable() && spool_writer_.Flush()) {
    // note [spool pieces]: between two held entities lie a few kilobytes
    // of the spool, most often: those go through the writer's buffer from
    // a block of the spool read once, and only long stretches are copied
    // in the kernel (each copy had cost the writer's flush and two calls).
    std::string block;
    uint64_t block_at = 0;
    const auto copy = [&](uint64_t from, uint64_t to) {
      if (to - from >= SubsetWriter::kBlockSize) {
        return writer.Flush() && spool_.CopyRange(output.descriptor(), output.name(), from, to, &error);
      }
      while (from < to) {
        if (from < block_at || from >= block_at + block.size()) {
          block.resize(SubsetWriter::kBlockSize);
          const long got = spool_.ReadAt(from, block.data(), block.size());
          if (got <= 0) {
            error = "spool: " + std::string(got < 0 ? std::strerror(errno) : "cut short");
            return false;
          }
          block.resize(static_cast<std::size_t>(got));
          block_at = from;
        }
        const uint64_t end = std::min<uint64_t>(to, block_at + block.size());
        writer.Raw(std::string_view(block.data() + (from - block_at), static_cast<std::size_t>(end - from)));
        from = end;
      }
      return true;
    };
    if (!normalizer_.WriteSpooled(writer, copy, &error)) return Failed(output, error);
  } else if (!normalizer_.WriteEntities(writer)) {
    return Failed(output, reader_.error());
  }
  Normalizer::WriteEnd(writer);
  if (!writer.Flush() || !output.Commit(&error)) return Failed(output, error);
  if (options_.report == ReportForm::kText) WriteAll(2, report_.Text());
  if (options_.report == ReportForm::kJson) WriteAll(2, report_.Json());
  return 0;
}

// A drawing that could not be written whole leaves nothing under its name.
int PrepRun::Failed(OutputFile& output, const std::string& error) {
  output.Abandon();
  Message(error.empty() ? output.name() + ": " + std::strerror(errno) : error);
  return 1;
}

}  // namespace

int RunPrepMain(int argc, const char* const* argv, const PrepKnobs& knobs) {
  PrepOptions options;
  std::string error;
  switch (ParsePrepOptions(argc - 1, argv + 1, &options, &error)) {
    case platform::ParseOutcome::kUsageError:
      UsageError(error);
      return 2;
    case platform::ParseOutcome::kHelp:
      WriteAll(1, PrepUsage());
      return 0;
    case platform::ParseOutcome::kVersion:
      WriteAll(1, "orvin-prep " ORVIN_PREP_VERSION "\n");
      return 0;
    case platform::ParseOutcome::kRun:
      break;
  }
  error = SameFileError(options);
  if (!error.empty()) {
    UsageError(error);
    return 2;
  }
  // On threads the pairs are read ahead of the rules (note [read ahead]).
  const int threads = options.threads != 0 ? options.threads : knobs.cores != 0 ? knobs.cores : MachineCores();
  PrepRun run(options, threads > 1, knobs.batch_pairs);
  return run.Run();
}

}  // namespace orvin::prep
