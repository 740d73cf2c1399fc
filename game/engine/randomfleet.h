#pragma once
// The random layout without its re-seeding, so that tests and benchmarks can
// repeat a layout from a fixed seed (RandSeed).

#include "game/engine/board.h"

#include <functional>

// Places the ten ships on a cleared board with the generator as it stands.
// processPendingMessages runs once after every try, successful or not.
void PlaceFleetAtRandom(TBoard& board, const std::function<void()>& processPendingMessages);
