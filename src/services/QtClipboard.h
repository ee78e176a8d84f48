// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/Clipboard.h"

// The desktop's clipboard.
class QtClipboard : public Clipboard
{
public:
    QString GetText() override;
    void SetText(const QString &text) override;
    QByteArray GetTextUtf8() override;
    // Every type offered shares the one array, so a huge text is held once.
    void SetTextUtf8(const QByteArray &text) override;
    void setData(QMimeData *data) override;
    const QMimeData *data() override;
};
