#include "platform/console.h"

namespace orvin {
namespace {
class NullConsole final : public Console {
 public:
  void Write(std::string_view) override {}
  int ReadWord(char* word, int) override { word[0] = '\0'; return 0; }
  void DropPending() override {}
};
}  // namespace

std::unique_ptr<Console> OpenConsole(RunStreams&) { return std::make_unique<NullConsole>(); }
}  // namespace orvin
