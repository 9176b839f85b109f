// The game program.
#include "main.h"

int main() { return RunGame(); }
