#pragma once
// The application's title: the caption of plain message boxes.
// Kept apart from QGuiApplication::applicationDisplayName, which some
// platforms append to every window caption.

#include <QString>

void SetApplicationTitle(const QString& title);
QString ApplicationTitle();
