#pragma once
// Speaks lines through the screen reader, by Qt's accessibility layer
// alone: nothing is drawn and no widget is added.
//
// A line becomes the name of an accessible object of the notification role
// that is then reported shown; screen readers speak such an object as it
// appears (Orca does, with Qt 6.4, which has no announcement event yet). It
// sits under an object of the status bar role, so the reader leaves out the
// role's name. The lines given within one pass of the event loop are spoken
// as one, in their order: a later line would cut the earlier short.
//
// Each line has an object of its own: the reader asks for the name when it
// comes to the event, and by then a shared object could hold a later line.
// The last few stay, so a reader that lags behind still finds its lines.
//
// While no assistive technology listens, Say returns at once and nothing
// is built.

#include <QAccessible>
#include <QObject>
#include <QString>
#include <QList>
#include <QTimer>

class QWidget;

class TAnnouncer : public QObject {
    Q_OBJECT
public:
    explicit TAnnouncer(QWidget* window);
    ~TAnnouncer() override;

    // An assistive technology is listening; callers may skip building lines.
    static bool Listening();
    // What a line tells: an event, or where the ship being placed stands.
    // A newer line about the ship replaces one not yet spoken.
    enum class TKind { Event, Ghost };
    void Say(const QString& line, TKind kind = TKind::Event);
    // The line spoken last, or being spoken.
    QString Line() const { return Spoken; }

private:
    void Speak();
    // The status bar the notifications sit under, made when first needed.
    QAccessible::Id StatusBar();

    QWidget* Window;
    struct TPendingLine {
        QString Text;
        TKind Kind;
    };
    QList<TPendingLine> Pending;
    QString Spoken;
    QTimer SpeakTimer;
    QAccessible::Id StatusId = 0;
    // The notifications of the last lines, oldest first.
    QList<QAccessible::Id> Notifications;
};
