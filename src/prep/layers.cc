/*
 * Collects layers in two phases divided by Resolve(). Before it, Use() counts entities per layer
 * and Output() hands names back unchanged while remembering them; Resolve() then rebuilds the list
 * from the table's entries and the counted layers, prunes it and settles the output names, which
 * Output() returns from then on. Names match without regard to case through index_, while uses_
 * and outputs_ cache exact spellings in front of it.
 */
#include "prep/layers.h"

#include "prep/unique_names.h"
#include "prep/value_text.h"
#include "scanner/keyword_tables.h"

namespace orvin::prep {
namespace {

/// Characters that DXF forbids in table names (strict readers refuse them)
/// and control characters.
bool IsForbiddenInLayerName(unsigned char c) {
  // Bytes from 0x80 up pass, so names in UTF-8 or a code page are not rejected here.
  return c < 0x20 || c == 0x7F || std::string_view("<>/\\\":;?*=`|").find(static_cast<char>(c)) !=
                                       std::string_view::npos;
}

}  // namespace

// An empty name counts as layer "0". The first spelling seen becomes the source name; later ones
// that differ only in case find the same index.
std::size_t Layers::Index(std::string_view name) {
  if (name.empty()) name = "0";
  FoldCase(name, &folded_);
  const auto it = index_.find(folded_);
  if (it != index_.end()) return it->second;
  layers_.push_back(LayerInfo{std::string(name), std::string(name), nullptr, 0, 7, true});
  index_.emplace(folded_, layers_.size() - 1);
  return layers_.size() - 1;
}

void Layers::Use(std::string_view name) {
  if (!last_use_.Holds(name)) {
    auto it = uses_.find(name);
    // Each spelling gets its own entry, so "Walls" and "WALLS" are two keys here that lead to one
    // layer and one count.
    if (it == uses_.end()) it = uses_.emplace(std::string(name), Index(name)).first;
    last_use_.Set(name, it->second);
  }
  ++layers_[last_use_.layer].entities;
}

// The layers keep pointers into `entries`, so that vector must outlive their use and not be
// changed meanwhile. spellings_ is left alone on purpose, as SpellingsKept() needs it afterwards.
void Layers::Resolve(const std::vector<Entity>& entries, bool written_table, Report& report) {
  // The table's entries come first, in table order, under the table's spelling.
  std::vector<LayerInfo> used = std::move(layers_);
  layers_.clear();
  index_.clear();
  uses_.clear();
  outputs_.clear();
  last_use_.valid = false;
  // An entry cached before this point carries the placeholder layer 0, which Output() would now
  // take for a real index.
  last_output_.valid = false;
  TakeEntries(entries, report);
  AddUsed(used, written_table, report);
  PruneUnused(report);
  NameOutputs(written_table, report);
  // Layers that entities use but that the table pruned resolve to layer 0.
  resolved_ = true;
}

void Layers::TakeEntries(const std::vector<Entity>& entries, Report& report) {
  for (const Entity& entry : entries) {
    const std::string_view name = entry.TextOr(2, "");
    if (name.empty()) continue;
    FoldCase(name, &folded_);
    if (index_.count(folded_) != 0) {
      report.Note(Rule::kLayers, entry.first_line(), "a second LAYER entry " + std::string(name),
                  "maps it again", "keeps the first entry");
      continue;
    }
    // The name is known to be absent here, so this appends a layer and the list follows table
    // order.
    const std::size_t i = Index(name);
    layers_[i].entry = &entry;
    layers_[i].colour = entry.IntOr(62, 7);
  }
}

void Layers::AddUsed(const std::vector<LayerInfo>& used, bool written_table, Report& report) {
  for (const LayerInfo& layer : used) {
    FoldCase(layer.source, &folded_);
    const auto it = index_.find(folded_);
    if (it != index_.end()) {
      // A plain assignment is enough: `used` has one element per folded name, which already holds
      // the total of all its spellings.
      layers_[it->second].entities = layer.entities;
      continue;
    }
    if (layer.entities == 0) continue;
    if (written_table) report.Note(Rule::kLayers, 0, "layer " + layer.source + " used but not in the LAYER table",
                "maps its entities to layer 0", "adds it to the LAYER table");
    const std::size_t i = Index(layer.source);
    layers_[i].entities = layer.entities;
  }
}

// Above the converter's bound, the layers that nothing uses go.
void Layers::PruneUnused(Report& report) {
  std::size_t count = layers_.size();
  for (LayerInfo& layer : layers_) {
    // The bound limits only unused layers: of 70 layers with 10 unused, the first 5 unused ones in
    // list order go, but 70 used layers all stay.
    if (count <= kMaxLayers) break;
    if (layer.entities != 0) continue;
    layer.kept = false;
    --count;
    report.Note(Rule::kLayers, layer.entry != nullptr ? layer.entry->first_line() : 0,
                "unused layer " + layer.source + " beyond 65 layers", "drops the entry",
                "drops the entry");
  }
}

// Names the converter tells apart: within 20 bytes, unique without regard
// to case, and never a name the scanner reads as a table name.
void Layers::NameOutputs(bool written_table, Report& report) {
  UniqueNames names(kNameLength);
  std::vector<std::string> shaped(layers_.size());
  // The first pass reserves the names that can stay exactly as they are, so a layer that needs a
  // new name cannot take one from a later layer. An empty output marks the work left for the
  // second pass.
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    shaped[i] = UniqueNames::Shape(layers_[i].source, IsForbiddenInLayerName, !written_table);
    if (shaped[i].empty()) shaped[i] = "0";  // nothing of it can be written
    if (FindKeyword(shaped[i], kGroup2Names, kGroup2NameCount) >= 0) shaped[i] += '_';
    if (layers_[i].kept && shaped[i] == layers_[i].source && names.Free(shaped[i])) {
      names.Reserve(shaped[i]);
      layers_[i].output = shaped[i];
    } else {
      layers_[i].output.clear();
    }
  }
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    if (!layers_[i].kept || !layers_[i].output.empty()) continue;
    layers_[i].output = names.Assign(shaped[i]);
    report.Note(Rule::kLayers, layers_[i].entry != nullptr ? layers_[i].entry->first_line() : 0,
                "layer name " + layers_[i].source,
                "compares 20 characters and cannot tell it from another",
                "renames it everywhere");
  }
}

// False as soon as one spelling changed: if "Walls" and "WALLS" were both given out, they now
// share one output name, so at least one differs. Output() adds to outputs_ here, not to
// spellings_, so the loop's iterators stay valid.
bool Layers::SpellingsKept() {
  for (const auto& [spelling, unused] : spellings_) {
    const std::string_view own = spelling.empty() ? std::string_view("0") : std::string_view(spelling);
    if (Output(spelling) != own) return false;
  }
  return true;
}

// Before Resolve() the result is a view of the caller's own text and lives no longer than that;
// afterwards it points into the layer list or to a literal "0".
std::string_view Layers::Output(std::string_view name) {
  if (!last_output_.Holds(name)) {
    std::size_t layer = 0;
    if (!resolved_) {
      if (spellings_.find(name) == spellings_.end()) spellings_.emplace(std::string(name), 0);
    } else {
      auto known = outputs_.find(name);
      if (known == outputs_.end()) {
        FoldCase(name.empty() ? std::string_view("0") : name, &folded_);
        const auto it = index_.find(folded_);
        // SIZE_MAX stands for an unknown or pruned layer and is cached like an index, so such a
        // name is folded only once and still gives "0".
        const std::size_t i = it == index_.end() || !layers_[it->second].kept ? SIZE_MAX : it->second;
        known = outputs_.emplace(std::string(name), i).first;
      }
      layer = known->second;
    }
    last_output_.Set(name, layer);
  }
  if (!resolved_) return name.empty() ? std::string_view("0") : name;
  return last_output_.layer == SIZE_MAX ? std::string_view("0")
                                        : std::string_view(layers_[last_output_.layer].output);
}

// The pointers refer to elements of layers_, so a later Use() that adds a layer, or another
// Resolve(), can leave them dangling.
std::vector<const LayerInfo*> Layers::Kept() const {
  std::vector<const LayerInfo*> kept;
  for (const LayerInfo& layer : layers_) {
    if (layer.kept) kept.push_back(&layer);
  }
  return kept;
}

}  // namespace orvin::prep
