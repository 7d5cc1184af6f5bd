// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"

#include "platform/policies.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

int runPolicies(CliContext &context)
{
    if (!context.arguments.isEmpty())
        return reportUsage(context);
    const bool json = context.options.has("--json");
    const Policies &policies = Policies::current();
    for (const PolicyKey &key : kPolicyKeys) {
        const std::optional<PolicySetting> setting = policies.setting(key.policy);
        const QString name = QLatin1String(key.valueName);
        if (json) {
            QJsonObject line{{u"type"_s, u"policy"_s}, {u"name"_s, name}};
            if (setting) {
                line.insert(u"value"_s, setting->value);
                line.insert(u"source"_s, setting->source);
            }
            writeJsonLine(context, line);
        } else if (setting) {
            context.out << name << '=' << context.shown(setting->value) << "  (fixed by " << setting->source << ")\n";
        } else {
            context.out << name << "  (not set: the seat's own)\n";
        }
    }
    return kExitSuccess;
}
