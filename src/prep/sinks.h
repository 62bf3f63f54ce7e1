// The two ends of the rules: the analysis, which learns the layers that the
// output uses (with their entity counts) and the extents of the model-space
// geometry, and the writer, which writes each entity's pairs with every layer
// and block reference under its output name and drops the pairs whose codes
// the converter does not know.
#pragma once

#include "prep/document.h"
#include "prep/entity.h"
#include "prep/report.h"
#include "prep/rule_engine.h"
#include "prep/subset_writer.h"

namespace orvin::prep {

/// Counts layers and extents. Both ends drop an entity with a real beyond
/// the converter's range (note [infinite reals]); the analysis notes it.
class AnalysisSink final : public EntitySink {
 public:
  /// `extents`: whether to measure the extents of the model-space geometry;
  /// `layers`: whether to count the entities of each layer.
  AnalysisSink(Document& document, Report& report, bool extents, bool layers = true)
      : document_(document), report_(report), extents_(extents), layers_(layers) {}
  void Emit(const Entity& entity) override;
  /// Whether the entities are model-space ones of the main drawing.
  void set_main(bool main) { main_ = main; }

 private:
  Document& document_;
  Report& report_;
  bool extents_;
  bool layers_;
  bool main_ = true;
};

/// Writes entities in the subset.
class WriterSink final : public EntitySink {
 public:
  WriterSink(SubsetWriter& writer, Document& document) : writer_(writer), document_(document) {}
  void Emit(const Entity& entity) override;
  /// Writes nothing while `*skip` is true (an entity that will be held
  /// back, note [held entities]).
  void set_skip(const bool* skip) { skip_ = skip; }

 private:
  SubsetWriter& writer_;
  Document& document_;
  const bool* skip_ = nullptr;
};

/// Hands each entity to two sinks: the analysis and a writer of the first pass.
class TeeSink final : public EntitySink {
 public:
  TeeSink(EntitySink& first, EntitySink& second) : first_(first), second_(second) {}
  void Emit(const Entity& entity) override {
    first_.Emit(entity);
    second_.Emit(entity);
  }

 private:
  EntitySink& first_;
  EntitySink& second_;
};

/// Writes the pairs of `entity` as WriterSink does (also for table entries
/// and block headers); pairs with codes the converter does not know are dropped.
void WritePairs(SubsetWriter& writer, Document& document, const Entity& entity, std::size_t from,
                std::size_t to);

}  // namespace orvin::prep
