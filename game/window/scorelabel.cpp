/*
 * The first label made registers a factory with Qt's accessibility, which then wraps a label in an
 * interface that joins its accessible name and number.
 */
#include "game/window/scorelabel.h"

#include <QAccessibleWidget>

namespace {

class TScoreAccessible final : public QAccessibleWidget {
public:
    explicit TScoreAccessible(TScoreLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        // Read at each request, so a changed score is never stale.
        QString number = static_cast<const QLabel*>(widget())->text();
        if (t == QAccessible::Value)
            return number;
        if (t == QAccessible::Name)
            return widget()->accessibleName() + QStringLiteral(": ") + number;
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* ScoreFactory(const QString& className, QObject* object)
{
    // Null leaves other classes to the other factories.
    if (className != QLatin1String("TScoreLabel"))
        return nullptr;
    return new TScoreAccessible(static_cast<TScoreLabel*>(object));
}

} // namespace

TScoreLabel::TScoreLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    // A static initialiser runs once, so further labels add no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(ScoreFactory);
        return true;
    }();
    (void)installed;
}
