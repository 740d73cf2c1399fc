#include "game/window/cursors.h"

#include <QHash>

namespace {

QHash<int, QCursor>& CursorTable()
{
    static QHash<int, QCursor> table;
    return table;
}

} // namespace

void RegisterCursor(int id, const QCursor& cursor)
{
    CursorTable().insert(id, cursor);
}

QCursor ScreenCursor(int id)
{
    return CursorTable().value(id, QCursor(Qt::ArrowCursor));
}
