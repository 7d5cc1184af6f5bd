// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

// What the program and the routine inside the host agree on for an insertion (docs/host-protocol.md).
// The routine reads users1-users4 and userr1-userr3, inserts, and confirms by setting users5 from the
// start marker to the done marker; the program then clears users5.
namespace insertionprotocol {

inline constexpr QStringView kStartMarker = u"Tessarin:start";
// Set by the routine when it starts; it stays while the routine waits for the insertion point.
inline constexpr QStringView kRunningMarker = u"Tessarin:running";
inline constexpr QStringView kDoneMarker = u"Tessarin:done";
// Set by the routine when the drafter pressed Escape while it waited for them; followed by ": " and
// what the drawing keeps when the routine had changed it before (a block redefined).
inline constexpr QStringView kCancelledMarker = u"Tessarin:cancelled";
// Set by the routine when it could not insert, followed by ": " and the reason (its own words, or
// AutoCAD's message).
inline constexpr QStringView kFailedMarker = u"Tessarin:failed";

inline constexpr QStringView kConfirmation = u"users5";
inline constexpr QStringView kCommand = u"users1";
inline constexpr QStringView kLayer = u"users2";
inline constexpr QStringView kColor = u"users3";
inline constexpr QStringView kDrawingPath = u"users4";
inline constexpr QStringView kScale = u"userr1";
inline constexpr QStringView kExplode = u"userr2";
inline constexpr QStringView kXrefAttach = u"userr3";

// Each ends in a carriage return alone. The hand-over's first command begins with two escapes, as
// AutoCAD's own menu macros do, so that a command still in progress (the last insertion waiting for
// its point) is cancelled instead of reading what follows as its answers.
inline constexpr QStringView kRedraw = u"\x1b\x1b._Redraw\r";
inline constexpr QStringView kInsertCommand = u"TessarinIn\r";
inline constexpr QStringView kInfoCommand = u"tessarininfo\r";

} // namespace insertionprotocol
