#include "cli/Cli.h"

int main(int argc, char** argv) { return tolvik::RunCli(argc, argv); }
