#pragma once
// The application's own style, but with each standard icon (the pictures
// on a dialog's OK and Cancel, a message box's sign) made once and handed
// out again for the rest of the run.
//
// Qt makes a new icon at every request, and the pixmap cache keys each
// picture it draws of an icon on that icon. The name dialog and the plain
// message box are made anew for every game, so every game would leave the
// pictures of its dialogs' icons in the cache, which keeps them until it
// is full (10 MB). With one icon each, a game finds them there.

#include <QIcon>
#include <QMap>
#include <QProxyStyle>
#include <QString>

#include <utility>

class TSharedIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Puts the style over the one the application has, which it keeps as
    // its base; once a run, however often it is asked.
    static void Install();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    explicit TSharedIconStyle(QStyle* base);

    // An icon may be drawn the other way round for right-to-left text.
    using TIconKey = std::pair<StandardPixmap, Qt::LayoutDirection>;
    mutable QMap<TIconKey, QIcon> Icons;
    // The icon theme they were made from: another theme makes them anew.
    mutable QString IconTheme;
};
