/*
 * Holds one shared title, empty until set.
 */
#include "game/bridge/apptitle.h"

namespace {
QString& Title()
{
    // Built on first call, so initialisation order cannot matter.
    static QString title;
    return title;
}
} // namespace

void SetApplicationTitle(const QString& title) { Title() = title; }

QString ApplicationTitle() { return Title(); }
