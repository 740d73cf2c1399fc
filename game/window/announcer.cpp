/*
 * Turns lines of text into accessible notification objects that a screen reader picks up. Say
 * queues a line and starts a zero-interval timer; Speak then joins the queue, registers one object
 * named with the joined text under a shared status bar object, and reports it shown. No widget
 * stands behind these objects, so the announcer tracks them by id and deletes them itself.
 */
#include "game/window/announcer.h"

#include <QAccessible>
#include <QStringList>
#include <QWidget>
#include <QWindow>

namespace {

// Lines a lagging screen reader may still ask for.
constexpr qsizetype KeptNotifications = 16;

// An accessible object of no widget, under the window or under another such
// object. Its rectangle is empty: it takes no room on the screen.
class TSpeakingAccessible : public QAccessibleInterface {
public:
    TSpeakingAccessible(QWidget* window, QAccessible::Role role, QAccessible::Id parent)
        : Window(window), Role(role), ParentId(parent)
    {
    }

    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Window->windowHandle(); }
    QAccessibleInterface* parent() const override
    {
        return ParentId != 0 ? QAccessible::accessibleInterface(ParentId)
                             : QAccessible::queryAccessibleInterface(Window);
    }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && ChildId != 0 ? QAccessible::accessibleInterface(ChildId) : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return ChildId != 0 ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return ChildId != 0 && child == QAccessible::accessibleInterface(ChildId) ? 0 : -1;
    }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? Name : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return Role; }
    QAccessible::State state() const override { return {}; }

    QString Name;
    // The newest notification, or 0 before the first. Older ones that are still kept name the
    // status bar as parent but are no longer its child.
    QAccessible::Id ChildId = 0;

private:
    QWidget* Window;
    QAccessible::Role Role;
    QAccessible::Id ParentId;
};

} // namespace

TAnnouncer::TAnnouncer(QWidget* window)
    : QObject(window)
    , Window(window)
{
    SpeakTimer.setSingleShot(true);
    SpeakTimer.setInterval(0);
    connect(&SpeakTimer, &QTimer::timeout, this, &TAnnouncer::Speak);
}

TAnnouncer::~TAnnouncer()
{
    // Qt cannot tie these objects to a widget's end, as object() is null, and they hold a bare
    // pointer to the window, so they are deleted here.
    for (const QAccessible::Id id : Notifications)
        QAccessible::deleteAccessibleInterface(id);
    if (StatusId != 0)
        QAccessible::deleteAccessibleInterface(StatusId);
}

bool TAnnouncer::Listening()
{
    return QAccessible::isActive();
}

void TAnnouncer::Say(const QString& line, TKind kind)
{
    if (!Listening())
        return;
    SpeakTimer.start();
    if (kind == TKind::Ghost)
        for (TPendingLine& pending : Pending)
            if (pending.Kind == TKind::Ghost) {
                // The new text takes the old one's place in the queue: event A, ghost G1, event B,
                // then ghost G2 are spoken as "A. G2. B".
                pending.Text = line;
                return;
            }
    Pending.append({line, kind});
}

void TAnnouncer::Speak()
{
    if (Pending.isEmpty())
        return;
    QStringList lines;
    for (const TPendingLine& pending : Pending)
        lines << pending.Text;
    Pending.clear();
    Spoken = lines.join(QStringLiteral(". "));

    // With 16 kept, the seventeenth line deletes the first.
    if (Notifications.size() == KeptNotifications)
        QAccessible::deleteAccessibleInterface(Notifications.takeFirst());
    auto* notification = new TSpeakingAccessible(Window, QAccessible::Notification, StatusBar());
    notification->Name = Spoken;
    Notifications.append(QAccessible::registerAccessibleInterface(notification));
    // StatusBar() above has already set StatusId. The cast holds because that id is given to a
    // TSpeakingAccessible alone.
    static_cast<TSpeakingAccessible*>(QAccessible::accessibleInterface(StatusId))->ChildId = Notifications.last();
    QAccessibleEvent shown(notification, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

QAccessible::Id TAnnouncer::StatusBar()
{
    if (StatusId == 0)
        StatusId = QAccessible::registerAccessibleInterface(
            new TSpeakingAccessible(Window, QAccessible::StatusBar, 0));
    return StatusId;
}
