/*
 * Passes the command line to RunMain and returns its result as exit status.
 */
#include "driver/run.h"

int main(int argc, char** argv) { return orvin::RunMain(argc, argv); }
