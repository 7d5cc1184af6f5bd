// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// "iDrop Warning": opened over the web catalog dialog when the user switches the i-drop
// option on, about spaces in paths and block names. It changes nothing; OK or closing dismisses it.
class IDropWarning : public QWidget
{
    Q_OBJECT

public:
    explicit IDropWarning(QWidget *parent = nullptr);

    // Opens a fresh warning over `dialog`, which stays disabled until the warning closes.
    static IDropWarning *openOver(QWidget *dialog);
};
