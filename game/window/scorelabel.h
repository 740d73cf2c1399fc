#pragma once
// A score box: a label whose number a screen reader reads with the box's
// name, "Ваш счёт: 5", rather than the bare number.

#include <QLabel>

class TScoreLabel : public QLabel {
    Q_OBJECT
public:
    explicit TScoreLabel(const QString& text, QWidget* parent = nullptr);
};
