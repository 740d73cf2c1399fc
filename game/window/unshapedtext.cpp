/*
 * Adds one strategy flag to the application's font.
 */
#include "game/window/unshapedtext.h"

#include <QFont>
#include <QGuiApplication>

void PreferUnshapedText()
{
    QFont font = QGuiApplication::font();
    // The setter replaces the whole strategy, so existing flags are ORed in.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    QGuiApplication::setFont(font);
}
