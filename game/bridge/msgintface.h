#pragma once
// Shows an end-of-game message through the vestel library, loaded for this
// one message, or in a plain message box when the library is missing.

#include <QString>

// Returns when the player has dismissed the message.
void ShowGameMessage(const QString& text);
