/*
 * Hands the command line to the CLI runner and returns its exit status.
 */
#include "cli/commands.h"

int main(int argc, char** argv) { return tolva::cli::runMain(argc, argv); }
