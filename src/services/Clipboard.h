// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The clipboard's plain-text content. Tests hand in a fake so they never touch the
// desktop's clipboard.
class Clipboard
{
public:
    virtual ~Clipboard() = default;
    virtual QString GetText() = 0;
    // Replaces the clipboard's content with text. Markup that is RTF is also offered under
    // the rich-text types that word processors read.
    virtual void SetText(const QString &text) = 0;

    // The same content as UTF-8, for text too large to hold twice: the desktop's clipboard
    // hands its own bytes over as they are.
    virtual QByteArray GetTextUtf8() { return GetText().toUtf8(); }
    virtual void SetTextUtf8(const QByteArray &text) { SetText(QString::fromUtf8(text)); }
};
