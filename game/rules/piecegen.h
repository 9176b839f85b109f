// Dealing a new random piece from the templates of a game type.
#pragma once

#include "board.h"

class TRandom;

// Game A: a random template (random 7), then a random colour "1" + random 6 for each
// filled cell, first to last, then the mirror image when random 2 is 1. Game B: the column
// with a random colour for each of its three blocks, top to bottom. Every draw comes from
// the game's generator Rng, in exactly this order.
TBlock GeneratePiece(TGameType GameType, TRandom& Rng);
