// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "catalog/catalogmarkup.h"

#include <QImage>
#include <QString>
#include <QStringList>

// A catalog run: the page idrop.htm of one folder, with a bitmap and, with i-drop on, a package file
// per checked drawing, all in that folder. The web catalog dialog drives it and shows its progress;
// the command-line tool drives it for nightly publishing. User-interface thread when a window drives it.
namespace catalog {

// How one checked drawing went.
struct DrawingOutcome
{
    QString entry;
    QString upperName;
    bool previewWritten = false;
    QString previewError; // the bitmap's error text when the bitmap was not written
    // Why the drawing is not in the page at all: it, or its side file, is a link to a file outside the
    // library, whose picture and description are not for the library's page.
    QString skipped;
};

// What a run needs of whoever drives it. The entries, their check marks and the i-drop option are
// asked for afresh at every entry, as the user may change them while a window's run goes on.
class CatalogProgress
{
public:
    virtual ~CatalogProgress() = default;

    virtual int entryCount() const = 0;
    // The drawing's full path, as listed.
    virtual QString entry(int index) const = 0;
    virtual bool isChecked(int index) const = 0;
    virtual bool idropEnabled() const = 0;

    // Entry `index` is next, checked or not: make it current and let the user interface catch up.
    virtual void showEntry(int /*index*/) { }
    // A checked drawing's picture (null when none could be read), name and description.
    virtual void showPicture(const QImage & /*picture*/) { }
    virtual void showName(const QString & /*upperName*/) { }
    virtual void showDescription(const QString & /*description*/) { }
    virtual void drawingDone(const DrawingOutcome & /*outcome*/) { }
};

struct CatalogResult
{
    QString pagePath;
    bool pageWritten = false;
    int cellCount = 0;
    // The page, bitmaps and package files that could not be written, as full paths, in run order. A
    // drawing without a readable preview is not among them: its cell names a bitmap that was never due.
    QStringList unwrittenFiles;
    // The drawings left out unread (DrawingOutcome::skipped), as full paths, in run order.
    QStringList skippedDrawings;
};

// The reason a drawing whose file or side file links outside the library is left out of a catalog.
QString linkedOutsideReason();

// One run over the progress's entries into `folder`/idrop.htm. The library is the folder writes are
// confined to (writeRootOf): a drawing or side file linking outside it is left out, unread. Nothing stops it
// half-way: a file that cannot be written is listed in the result and the run goes on. The page is
// replaced as a whole at the end, so a failed run leaves an earlier page as it was.
CatalogResult writeCatalogPage(const QString &folder, const QString &title, CatalogProgress &progress,
                               const CatalogCredit &credit = defaultCatalogCredit());

// The page file of a folder's catalog.
QString catalogPagePath(const QString &folder);

// The package file beside the drawing (chair.xml for Chair.DWG); false when it
// could not be written.
bool writePackageXml(const QString &drawingPath);
QString packagePathFor(const QString &drawingPath);

// Appends the drawing's cell for `column` to `page`, with its description (and its picture when
// `hasPicture`), showing its name and description as it goes.
void writeCatalogCell(const QString &drawingPath, const QString &description, QByteArray &page, int column, bool idrop,
                      CatalogProgress &progress, bool hasPicture = true);

// A profile value read with a 1024-character buffer (so at most 1023 characters);
// `defaultValue` when the file, section or key is missing.
QString readIniString(const QString &filePath, const QString &section, const QString &key,
                      const QString &defaultValue = {});

} // namespace catalog
