// SPDX-License-Identifier: GPL-3.0-or-later
#include "idropwarning.h"

#include "widgets/controlnames.h"
#include "widgets/controlplacement.h"
#include "widgets/secondarywindow.h"
#include "widgets/twips.h"

#include <QLabel>
#include <QPushButton>

IDropWarning::IDropWarning(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QLatin1String(controlname::idropwarning::idropWarning));
    setWindowTitle(QStringLiteral("iDrop Warning"));
    useLayoutFont(this);
    setFixedSize(twipsToPixels(6600), twipsToPixels(1710));
    auto *message = placeLabel(this, controlname::idropwarning::message,
                               QStringLiteral("Please note:\n\nIf the path or block names for this web catalog contain "
                                              "spaces, iDrop may not display or function properly."),
                               twipsRect(233, 120, 6135, 975));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *ok = placeButton(this, controlname::idropwarning::okButton, QStringLiteral("OK"),
                           twipsRect(2453, 1200, 1695, 400));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    ok->setFocus();
}

IDropWarning *IDropWarning::openOver(QWidget *dialog)
{
    auto *warning = new IDropWarning;
    ::openOver(warning, dialog);
    return warning;
}
