// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cadmodel/cadsession.h"

#include <QString>
#include <QStringList>

// What the tests of the stand-in host's AutoCAD do to it, written as the rows of their tables say it.
namespace cadactions {

using namespace Qt::StringLiterals;

// A drawing AutoCAD can open, as a row names it: "C:\Lib\Door.dwg", with " |uniform" (the block
// scales uniformly), " |attributes" (one attribute, NUMBER, default 1), " |inches" (INSUNITS 1) or
// " |millimetres" (INSUNITS 4).
inline void enterFile(autocadmodel::CadSession &session, const QString &entry)
{
    QStringList parts = entry.split(u" |"_s);
    autocadmodel::DrawingContent content;
    for (const QString &flag : parts.mid(1)) {
        if (flag == u"uniform")
            content.uniformScale = true;
        else if (flag == u"attributes")
            content.attributes.push_back({"NUMBER", "Door number", "1"});
        else if (flag == u"inches")
            content.insunits = 1;
        else if (flag == u"millimetres")
            content.insunits = 4;
    }
    session.files().add(parts.first().toStdString(), content);
}

// What the drafter and automation do, a line each: "<pick>" picks the point waited for, "<escape>"
// is the drafter's Escape, "<line>" draws a line on the current layer, "<type>TEXT" is the drafter
// typing TEXT and Enter, "<file>ENTRY" enters a drawing as enterFile does, "<setvar>NAME=TEXT" is
// automation's SetVariable of a text variable (while the routine waits, too), "<saved>PATH" has the
// drawing saved as PATH (a Windows path: its folder is DWGPREFIX), "<refedit>NAME" opens
// the reference NAME for editing in place (REFEDIT); anything else is sent as
// SendCommand sends it, with Enter.
inline void act(autocadmodel::CadSession &session, const QString &line)
{
    if (line == u"<pick>")
        session.pickPoint();
    else if (line == u"<escape>")
        session.cancelByDrafter();
    else if (line == u"<line>")
        session.drawLine();
    else if (line.startsWith(u"<file>"))
        enterFile(session, line.mid(6));
    else if (line.startsWith(u"<saved>")) {
        const QString path = line.mid(7);
        const qsizetype slash = path.lastIndexOf(u'\\');
        session.drawing().variables["DWGPREFIX"].value = path.left(slash + 1).toStdString();
        session.drawing().variables["DWGNAME"].value = path.mid(slash + 1).toStdString();
        session.drawing().variables["DWGTITLED"].value = std::int32_t(1);
    } else if (line.startsWith(u"<refedit>"))
        session.drawing().variables["REFEDITNAME"].value = line.mid(9).toStdString();
    else if (line.startsWith(u"<setvar>"))
        session.setVariable(line.mid(8).section(u'=', 0, 0).toStdString(), line.section(u'=', 1).toStdString());
    else if (line.startsWith(u"<type>"))
        session.type(line.mid(6).toStdString() + '\r');
    else
        session.type(line.toStdString() + '\r');
}

// Checks that `expected` appear in `history`, in order.
inline bool inOrder(const QStringList &history, const QStringList &expected, QString *missing)
{
    qsizetype at = 0;
    for (const QString &line : expected) {
        at = history.indexOf(line, at);
        if (at < 0) {
            *missing = line;
            return false;
        }
        ++at;
    }
    return true;
}

} // namespace cadactions
