#pragma once
// The results file "Wavlorn.dat" in the current directory: one 72-byte
// record per player name and level.

#include <QString>

// won: 1 for a won game, anything else a loss. name: at most 50 characters.
void RecordGameResult(int won, int level, int shots, int enemyHits, const QString& name);
