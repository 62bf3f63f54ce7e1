#include "parser/grammar.h"
