#pragma once
// The help window "Как играть": the rules, the placement, the shots, the
// marks, the levels, the options, the hall of fame and the keys, as plain
// text in a small modal window.

#include <QString>

class QWidget;

// The whole text of the window.
QString HelpText();
// Shows the window over parent and returns when it is closed.
void ShowHelpWindow(QWidget* parent);
