#include "desktopservices.h"

#include <QDesktopServices>
#include <QFileDialog>

QString SystemDesktopServices::chooseFolder(QWidget *parent, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(parent, QString(), startFolder, QFileDialog::ShowDirsOnly);
}

void SystemDesktopServices::open(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}
