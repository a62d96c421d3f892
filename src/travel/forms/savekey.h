#pragma once

#include <common/forms/workform.h>

namespace zorvu::travel {

// Page Down alone, on its release, which saves in the trip editor and the drive's note
// dialog as Shift+F2 does.
inline common::FormKey PageDownSaves(common::WorkForm *form)
{
    return {Qt::Key_PageDown, Qt::NoModifier, common::KeyPhase::Release, [form] { form->ok(); }};
}

} // namespace zorvu::travel
