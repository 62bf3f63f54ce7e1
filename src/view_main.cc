/*
 * Passes the command line on and returns the run's exit status.
 */
#include "view/view_run.h"

int main(int argc, char** argv) { return orvin::view::RunViewMain(argc, argv); }
