// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <memory>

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

    // Replaces the clipboard's content with data, which makes each of its types only when
    // a program asks for it; the clipboard owns it. Where there is no desktop's clipboard,
    // its plain text is made at once.
    virtual void setData(QMimeData *data)
    {
        const std::unique_ptr<QMimeData> owned(data);
        SetTextUtf8(owned->data(QStringLiteral("text/plain")));
    }
    // The content as it is offered, where a paste may find what this program put there
    // itself; none without a desktop's clipboard.
    virtual const QMimeData *data() { return nullptr; }
};
