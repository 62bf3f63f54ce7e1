#include "convert/layer_dialogue.h"
namespace orvin {
bool LayerDialogue::Run() { return true; }
void ReadConsoleAnswer(Console&, int, char* buffer) { buffer[0] = '\0'; }
}  // namespace orvin
