// SPDX-License-Identifier: GPL-3.0-or-later
#include "policies.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

std::size_t indexOf(Policy policy)
{
    for (std::size_t i = 0; i < kPolicyKeys.size(); ++i) {
        if (kPolicyKeys[i].policy == policy)
            return i;
    }
    return 0;
}

// Takes from `settings` (opened at the policies' own key or group) each policy not set yet.
void takeFrom(QSettings &settings, const QString &source,
              std::array<std::optional<PolicySetting>, kPolicyKeys.size()> &into)
{
    for (std::size_t i = 0; i < kPolicyKeys.size(); ++i) {
        if (into[i])
            continue;
        const QVariant value = settings.value(QLatin1String(kPolicyKeys[i].valueName));
        const QString text = value.toString().trimmed();
        if (!text.isEmpty())
            into[i] = PolicySetting{text, source};
    }
}

} // namespace

const Policies &Policies::current()
{
    static const Policies policies = read();
    return policies;
}

Policies Policies::read()
{
    Policies policies;
#ifdef Q_OS_WIN
    const QString key = QLatin1String(kPolicyRegistryKey);
    QSettings machine(QStringLiteral("HKEY_LOCAL_MACHINE\\") + key, QSettings::NativeFormat);
    takeFrom(machine, QStringLiteral("the machine's policy"), policies.m_settings);
    QSettings user(QStringLiteral("HKEY_CURRENT_USER\\") + key, QSettings::NativeFormat);
    takeFrom(user, QStringLiteral("the user's policy"), policies.m_settings);
#else
    // The first of the system's configuration folders that holds the file; a user's own folder
    // ($XDG_CONFIG_HOME) is the user's to write, so no policy comes from there.
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const QString &file :
         QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation, QStringLiteral("Tessarin/Policies.ini"))) {
        if (file.startsWith(home + QLatin1Char('/')))
            continue;
        QSettings system(file, QSettings::IniFormat);
        system.beginGroup(QStringLiteral("Policies"));
        takeFrom(system, QStringLiteral("the system's policy file"), policies.m_settings);
        break;
    }
#endif
    return policies;
}

std::optional<PolicySetting> Policies::setting(Policy policy) const
{
    return m_settings[indexOf(policy)];
}

std::optional<QString> Policies::value(Policy policy) const
{
    const std::optional<PolicySetting> set = setting(policy);
    return set ? std::optional<QString>(set->value) : std::nullopt;
}
