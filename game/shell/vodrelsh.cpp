// The game program.
#include "main.h"

int main(int argc, char** argv) { return RunGame(argc, argv); }
