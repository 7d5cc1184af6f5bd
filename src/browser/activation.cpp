// SPDX-License-Identifier: GPL-3.0-or-later
#include "activation.h"

ActivationAction activationAction(ActivationGesture gesture, bool locked)
{
    if (locked)
        return ActivationAction::Insert;
    switch (gesture) {
    case ActivationGesture::ListDoubleClick:
        return ActivationAction::RenameOrMove;
    case ActivationGesture::PreviewDoubleClick:
        return ActivationAction::Open;
    case ActivationGesture::Enter:
        return ActivationAction::Nothing;
    }
    return ActivationAction::Nothing;
}
