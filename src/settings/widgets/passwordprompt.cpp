// SPDX-License-Identifier: GPL-3.0-or-later
#include "passwordprompt.h"

#include "formats/olecolor.h"
#include "settings/passwordstore.h"
#include "settings/settingslock.h"
#include "widgets/controlnames.h"
#include "widgets/controlplacement.h"
#include "widgets/messageboxes.h"
#include "widgets/secondarywindow.h"
#include "widgets/twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace {

QLineEdit *passwordField(QWidget *parent, const char *name, QRect where)
{
    auto *field = place(new QLineEdit(parent), name, where);
    field->setEchoMode(QLineEdit::Password);
    setFieldColour(field, kOlePaleYellow);
    return field;
}

void authenticationFailure(QWidget *owner, const QString &text)
{
    messageboxes::authenticationFailure(owner, text)->exec();
}

void selectAllAndFocus(QLineEdit *field)
{
    field->setFocus();
    field->selectAll();
}

} // namespace

PasswordPrompt::PasswordPrompt(const PasswordStore &store, QWidget *opener)
    : m_store(store)
    , m_opener(opener)
{
    setObjectName(QLatin1String(controlname::passwordprompt::passwordPrompt));
    setWindowTitle(QStringLiteral("Password"));
    useLayoutFont(this);
    setFixedSize(twipsToPixels(4680), twipsToPixels(1680));
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QLatin1String(controlname::passwordprompt::frame));
    frame->setGeometry(twipsRect(180, 60, 4335, 1035));
    auto *picture = placeLabel(frame, controlname::passwordprompt::keyPicture, {}, twipsRect(120, 350, 480, 480));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(picture->size()));
    placeLabel(frame, controlname::passwordprompt::passwordLabel, QStringLiteral("Enter Password :"),
               twipsRect(700, 465, 1215, 195));
    m_passwordBox = passwordField(this, controlname::passwordprompt::passwordField, twipsRect(2200, 480, 1935, 300));
    auto *change = placeButton(this, controlname::passwordprompt::changeButton, QStringLiteral("Change..."),
                               twipsRect(180, 1260, 1155, 300));
    auto *ok = placeButton(this, controlname::passwordprompt::okButton, QStringLiteral("OK"),
                           twipsRect(1800, 1260, 1155, 300));
    auto *cancel = placeButton(this, controlname::passwordprompt::cancelButton, QStringLiteral("Cancel"),
                               twipsRect(3360, 1260, 1155, 300));
    setTabOrder(m_passwordBox, change);
    setTabOrder(change, ok);
    setTabOrder(ok, cancel);
    m_passwordBox->installEventFilter(this);
    connect(m_passwordBox, &QLineEdit::returnPressed, this, &PasswordPrompt::confirm);
    connect(ok, &QPushButton::clicked, this, &PasswordPrompt::confirm);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(change, &QPushButton::clicked, this, &PasswordPrompt::openChangePasswordDialog);
}

PasswordPrompt::~PasswordPrompt() = default;

PasswordPrompt *PasswordPrompt::open(const PasswordStore &store, QWidget *opener)
{
    auto *prompt = new PasswordPrompt(store, opener);
    openOver(prompt, opener);
    prompt->m_passwordBox->setFocus();
    return prompt;
}

void PasswordPrompt::confirm()
{
    const Result<bool> checked = m_store.checkPassword(m_passwordBox->text());
    if (checked && *checked) {
        m_unlocked = true;
        Q_EMIT unlocked();
        close();
        return;
    }
    authenticationFailure(this, checked ? QStringLiteral("Invalid Password!") : checked.error());
    selectAllAndFocus(m_passwordBox);
}

void PasswordPrompt::openChangePasswordDialog()
{
    auto *dialog = new ChangePasswordDialog(m_store, this);
    openOver(dialog, this);
}

void PasswordPrompt::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close(); // Esc presses Cancel
    else
        QWidget::keyPressEvent(event);
}

void PasswordPrompt::closeEvent(QCloseEvent *event)
{
    if (!m_unlocked)
        Q_EMIT cancelled();
    event->accept();
}

bool PasswordPrompt::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_passwordBox && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_passwordBox, &QLineEdit::selectAll);
    return QWidget::eventFilter(watched, event);
}

ChangePasswordDialog::ChangePasswordDialog(const PasswordStore &store, PasswordPrompt *prompt)
    : m_store(store)
    , m_prompt(prompt)
{
    setObjectName(QLatin1String(controlname::changepassword::changePasswordDialog));
    setWindowTitle(QStringLiteral("Change Password"));
    useLayoutFont(this);
    setFixedSize(twipsToPixels(4680), twipsToPixels(2625));
    auto *ok = placeButton(this, controlname::changepassword::okButton, QStringLiteral("OK"),
                           twipsRect(360, 2220, 1155, 300));
    auto *cancel = placeButton(this, controlname::changepassword::cancelButton, QStringLiteral("Cancel"),
                               twipsRect(3180, 2220, 1155, 300));
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QLatin1String(controlname::changepassword::frame));
    frame->setGeometry(twipsRect(180, 60, 4335, 1995));
    frame->lower();
    placeLabel(frame, controlname::changepassword::currentPasswordLabel, QStringLiteral("Current Password :"),
               twipsRect(480, 480, 1335, 195));
    placeLabel(frame, controlname::changepassword::newPasswordLabel, QStringLiteral("New Password :"),
               twipsRect(480, 960, 1335, 195));
    placeLabel(frame, controlname::changepassword::retypedPasswordLabel, QStringLiteral("Retype Password :"),
               twipsRect(480, 1440, 1335, 195));
    m_currentPasswordBox
        = passwordField(this, controlname::changepassword::currentPasswordField, twipsRect(2160, 480, 1935, 300));
    m_newPasswordBox
        = passwordField(this, controlname::changepassword::newPasswordField, twipsRect(2160, 960, 1935, 300));
    m_retypedPasswordBox
        = passwordField(this, controlname::changepassword::retypedPasswordField, twipsRect(2160, 1440, 1935, 300));
    setTabOrder(ok, cancel);
    setTabOrder(cancel, m_currentPasswordBox);
    setTabOrder(m_currentPasswordBox, m_newPasswordBox);
    setTabOrder(m_newPasswordBox, m_retypedPasswordBox);
    m_currentPasswordBox->installEventFilter(this);
    connect(m_currentPasswordBox, &QLineEdit::returnPressed, m_newPasswordBox, qOverload<>(&QWidget::setFocus));
    connect(m_newPasswordBox, &QLineEdit::returnPressed, m_retypedPasswordBox, qOverload<>(&QWidget::setFocus));
    connect(m_retypedPasswordBox, &QLineEdit::returnPressed, this, [this, ok] {
        ok->setFocus();
        confirm();
    });
    connect(ok, &QPushButton::clicked, this, &ChangePasswordDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    QTimer::singleShot(0, m_currentPasswordBox, qOverload<>(&QWidget::setFocus));
}

ChangePasswordDialog::~ChangePasswordDialog()
{
    if (m_prompt)
        QTimer::singleShot(0, m_prompt->passwordBox(), [box = m_prompt->passwordBox()] { selectAllAndFocus(box); });
}

void ChangePasswordDialog::confirm()
{
    if (!m_store.checkPassword(m_currentPasswordBox->text()).valueOr(false)) {
        authenticationFailure(this, QStringLiteral("Invalid Password!"));
        selectAllAndFocus(m_currentPasswordBox);
        return;
    }
    if (m_retypedPasswordBox->text().toUpper() != m_newPasswordBox->text().toUpper()) {
        authenticationFailure(this, QStringLiteral("New Password dose not match Retyped!"));
        m_newPasswordBox->setFocus();
        return;
    }
    const QString password = m_retypedPasswordBox->text().toUpper();
    if (!m_store.writePassword(password)) {
        authenticationFailure(this, QStringLiteral("The new password could not be written to Tessarin.pwd."));
        return;
    }
    if (m_prompt)
        m_prompt->passwordBox()->setText(password);
    close();
}

void ChangePasswordDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

bool ChangePasswordDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_currentPasswordBox && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_currentPasswordBox, &QLineEdit::selectAll);
    return QWidget::eventFilter(watched, event);
}

void askToUnlock(SettingsLock &lock, QWidget *opener)
{
    PasswordPrompt *prompt = PasswordPrompt::open(lock.passwords(), opener);
    QObject::connect(prompt, &PasswordPrompt::unlocked, &lock, &SettingsLock::unlock);
    QObject::connect(prompt, &PasswordPrompt::cancelled, &lock, &SettingsLock::unlockCancelled);
}
