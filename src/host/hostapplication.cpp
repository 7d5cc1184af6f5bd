// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostapplication.h"

QString hostValueText(const HostValue &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    if (const auto *number = std::get_if<qint16>(&value))
        return QString::number(*number);
    return QString::number(std::get<double>(value));
}
