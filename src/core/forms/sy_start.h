#pragma once

#include <QWidget>

namespace zorvu::core {

// The splash window shown while the program starts.
class sy_start : public QWidget
{
    Q_OBJECT

public:
    explicit sy_start(int distributorKind, const QString &programFolder, QWidget *parent = nullptr);

    static sy_start *Form_Init(int distributorKind, const QString &programFolder);
};

// The small modeless message window with a progress bar.
class sy_anima : public QWidget
{
    Q_OBJECT

public:
    explicit sy_anima(const QString &text, QWidget *parent = nullptr);

    static sy_anima *Form_Init(const QString &text);
};

} // namespace zorvu::core
