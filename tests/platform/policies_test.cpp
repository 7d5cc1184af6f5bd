// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/policies.h"

#include "app/startfolder.h"

#include "testdir.h"

#include <QFile>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// The system's configuration folders of the test, and the user's own, each a folder of its own.
struct Places
{
    TestDir system;
    TestDir home;

    Places()
    {
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(system.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    }
    ~Places()
    {
        qunsetenv("XDG_CONFIG_DIRS");
        qunsetenv("XDG_CONFIG_HOME");
    }
};

// An administrative template's elements of one kind, each with the attributes asked for.
QList<QHash<QString, QString>> elementsOf(const QString &file, const QString &element, const QStringList &attributes)
{
    QFile xml(file);
    if (!xml.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader reader(&xml);
    QList<QHash<QString, QString>> found;
    QString policyKey; // the policy an element lies in
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"policy")
            policyKey = reader.attributes().value(u"key"_s).toString();
        if (reader.name() != element)
            continue;
        QHash<QString, QString> values{{u"policy key"_s, policyKey}};
        for (const QString &attribute : attributes)
            values.insert(attribute, reader.attributes().value(attribute).toString());
        found << values;
    }
    if (reader.hasError())
        return {{{u"error"_s, reader.errorString()}}};
    return found;
}

} // namespace

class PoliciesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theSystemFileSetsThem_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("libraryFolder");
        QTest::addColumn<QString>("hostVersion");
        QTest::addColumn<QString>("blockCommands");
        QTest::newRow("none") << QByteArray() << QString() << QString() << QString();
        QTest::newRow("all") << QByteArray("[Policies]\nLibraryFolder=/srv/blocks\nHostVersion=25\nBlockCommands=0\n")
                             << u"/srv/blocks"_s << u"25"_s << u"0"_s;
        QTest::newRow("an empty value sets nothing")
            << QByteArray("[Policies]\nHostVersion=\nBlockCommands=1\n") << QString() << QString() << u"1"_s;
        QTest::newRow("outside its section")
            << QByteArray("HostVersion=25\n[Other]\nLibraryFolder=/srv\n") << QString() << QString() << QString();
    }
    void theSystemFileSetsThem()
    {
        QFETCH(QByteArray, file);
        const Places places;
        if (!file.isEmpty())
            places.system.write(u"Tessarin/Policies.ini"_s, file);
        const Policies policies = Policies::read();
        QTEST(policies.value(Policy::LibraryFolder).value_or(QString()), "libraryFolder");
        QTEST(policies.value(Policy::HostVersion).value_or(QString()), "hostVersion");
        QTEST(policies.value(Policy::BlockCommands).value_or(QString()), "blockCommands");
        QVERIFY(!policies.value(Policy::CacheFolder));
        if (policies.setting(Policy::BlockCommands))
            QCOMPARE(policies.setting(Policy::BlockCommands)->source, u"the system's policy file"_s);
    }

    // The user's own configuration folder is the user's to write: no policy comes from there.
    void noPolicyFromTheUsersOwnFolder()
    {
        const Places places;
        places.home.write(u"Tessarin/Policies.ini"_s, "[Policies]\nHostVersion=25\n");
        QVERIFY(!Policies::read().value(Policy::HostVersion));
    }

    // The folder a policy fixes wins over the one the command line names.
    void theLibraryFolderPolicyWinsOverTheCommandLine()
    {
        const Places places;
        QCOMPARE(startFolder(u"C:/Lib"_s, Policies::read(), u'/'), u"C:/Lib/"_s);
        places.system.write(u"Tessarin/Policies.ini"_s, "[Policies]\nLibraryFolder=/srv/blocks\n");
        QCOMPARE(startFolder(u"C:/Lib"_s, Policies::read(), u'/'), u"/srv/blocks/"_s);
        QCOMPARE(startFolder(QString(), Policies::read(), u'\\'), u"\\srv\\blocks\\"_s);
    }

    // The administrative template is well-formed and sets exactly the values the program reads, under
    // its key; every text it shows is in its language file.
    void theAdministrativeTemplateAgreesWithTheProgram()
    {
        const QString folder = QStringLiteral(TESSARIN_SOURCE_DIR "/packaging/windows/policies/");
        const QString admx = folder + u"tessarin.admx"_s;
        const QString adml = folder + u"en-US/tessarin.adml"_s;
        const auto policies
            = elementsOf(admx, u"policy"_s,
                         {u"name"_s, u"key"_s, u"valueName"_s, u"displayName"_s, u"explainText"_s, u"presentation"_s});
        const auto texts = elementsOf(admx, u"text"_s, {u"id"_s, u"valueName"_s});
        QVERIFY2(!policies.isEmpty() && !policies.first().contains(u"error"_s),
                 qPrintable(policies.value(0).value(u"error"_s)));
        QSet<QString> written;
        for (const auto &policy : policies) {
            QCOMPARE(policy.value(u"key"_s), QLatin1String(kPolicyRegistryKey));
            if (!policy.value(u"valueName"_s).isEmpty())
                written << policy.value(u"valueName"_s);
        }
        for (const auto &text : texts) {
            QCOMPARE(text.value(u"policy key"_s), QLatin1String(kPolicyRegistryKey));
            written << text.value(u"valueName"_s);
        }
        QSet<QString> read;
        for (const PolicyKey &key : kPolicyKeys)
            read << QLatin1String(key.valueName);
        QCOMPARE(written, read);

        const auto strings = elementsOf(adml, u"string"_s, {u"id"_s});
        const auto presentations = elementsOf(adml, u"presentation"_s, {u"id"_s});
        const auto textBoxes = elementsOf(adml, u"textBox"_s, {u"refId"_s});
        QVERIFY(!strings.isEmpty() && !strings.first().contains(u"error"_s));
        QSet<QString> stringIds;
        for (const auto &string : strings)
            stringIds << u"$(string."_s + string.value(u"id"_s) + u')';
        QSet<QString> presentationIds;
        for (const auto &presentation : presentations)
            presentationIds << u"$(presentation."_s + presentation.value(u"id"_s) + u')';
        for (const auto &policy : policies) {
            QVERIFY2(stringIds.contains(policy.value(u"displayName"_s)), qPrintable(policy.value(u"name"_s)));
            QVERIFY2(stringIds.contains(policy.value(u"explainText"_s)), qPrintable(policy.value(u"name"_s)));
            if (!policy.value(u"presentation"_s).isEmpty())
                QVERIFY2(presentationIds.contains(policy.value(u"presentation"_s)),
                         qPrintable(policy.value(u"name"_s)));
        }
        QSet<QString> boxes;
        for (const auto &box : textBoxes)
            boxes << box.value(u"refId"_s);
        for (const auto &text : texts)
            QVERIFY2(boxes.contains(text.value(u"id"_s)), qPrintable(text.value(u"id"_s)));
    }
};

QTEST_GUILESS_MAIN(PoliciesTest)
#include "policies_test.moc"
