// kelporan-sim: the headless replay of the game.
#include "simulator.h"

int main(int argc, char** argv) { return SimMain(argc, argv); }
