#include "hostapplication.h"

QString hostValueText(const HostValue &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    return QString::number(std::get<qint16>(value));
}
