// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What activating a drawing of the page does, as the settings lock decides it. Locked (as the
// program starts), every activation inserts; unlocked, a double-click on the page list renames or
// moves the drawing, one on a preview opens it in the host, and Enter does nothing: a double-click's
// work is the mouse's.
enum class ActivationGesture { ListDoubleClick, PreviewDoubleClick, Enter };
enum class ActivationAction { Nothing, Insert, RenameOrMove, Open };

ActivationAction activationAction(ActivationGesture gesture, bool locked);
