// kelporan-plan: plans a game on the game's own rules and writes it as a kelporan-sim script.
#include "planner.h"

int main(int argc, char** argv) { return PlanMain(argc, argv); }
