// SPDX-License-Identifier: GPL-3.0-or-later
// The lock and what an activation does, without a window: the rules the page and the toolbar follow.
#include "browser/activation.h"
#include "settings/settingslock.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(ActivationGesture)
Q_DECLARE_METATYPE(ActivationAction)

class ActivationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theLockDecidesWhatAnActivationDoes_data()
    {
        QTest::addColumn<ActivationGesture>("gesture");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<ActivationAction>("action");
        QTest::newRow("list, locked") << ActivationGesture::ListDoubleClick << true << ActivationAction::Insert;
        QTest::newRow("preview, locked") << ActivationGesture::PreviewDoubleClick << true << ActivationAction::Insert;
        QTest::newRow("Enter, locked") << ActivationGesture::Enter << true << ActivationAction::Insert;
        QTest::newRow("list, unlocked") << ActivationGesture::ListDoubleClick << false
                                        << ActivationAction::RenameOrMove;
        QTest::newRow("preview, unlocked") << ActivationGesture::PreviewDoubleClick << false << ActivationAction::Open;
        QTest::newRow("Enter, unlocked: a double-click's work is the mouse's")
            << ActivationGesture::Enter << false << ActivationAction::Nothing;
    }
    void theLockDecidesWhatAnActivationDoes()
    {
        QFETCH(ActivationGesture, gesture);
        QFETCH(bool, locked);
        QTEST(activationAction(gesture, locked), "action");
    }

    // Locked at start; each change is announced once, and a repeated one not at all, so that the
    // panel, the page and the button turn over exactly when the lock does.
    void theLockAnnouncesEachChangeOnce()
    {
        SettingsLock lock{PasswordStore(QString(), QString())};
        QSignalSpy changed(&lock, &SettingsLock::lockedChanged);
        QVERIFY(lock.isLocked());
        lock.lock();
        QCOMPARE(changed.count(), 0);
        lock.unlock();
        lock.unlock();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.takeFirst().first().toBool(), false);
        lock.lock();
        QCOMPARE(changed.takeFirst().first().toBool(), true);
        QVERIFY(lock.isLocked());
    }
};

QTEST_GUILESS_MAIN(ActivationTest)
#include "activation_test.moc"
