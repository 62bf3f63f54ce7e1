// orvin-prep: hands argv to the run and returns its status.

#include "prep/prep_run.h"

int main(int argc, char** argv) { return orvin::prep::RunPrepMain(argc, argv); }
