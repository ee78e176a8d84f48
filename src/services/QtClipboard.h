// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/Clipboard.h"

// The desktop's clipboard.
class QtClipboard : public Clipboard
{
public:
    QString GetText() override;
    void SetText(const QString &text) override;
};
