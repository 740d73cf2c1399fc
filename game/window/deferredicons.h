#pragma once
// A proxy of the application's style that loads the arrows of the menu
// bar's and tool bars' extension buttons only when one is first drawn.
//
// Every menu bar makes such a button, hidden until its menus no longer fit.
// The style reads the arrow's picture file without naming its format, so
// Qt loads every image format plugin it has to ask each whether it reads
// the file: on a plain Debian desktop three plugins and libjpeg, some 2 ms
// and 200 KB before the main window's first frame, for a button the
// fixed-size window never shows. Everything else goes to the base style.

#include <QProxyStyle>

class TDeferredIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Proxies a new instance of the application's current style.
    TDeferredIconStyle();
    // Proxies base, which it then owns.
    explicit TDeferredIconStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// The name QStyleFactory knows the application's style by, looking through
// the proxies over it to the style they proxy.
QString ApplicationStyleName();
