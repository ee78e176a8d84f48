// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// Where a loaded text goes, as UTF-8 with CR LF line breaks: the editor's document.
class TextSink
{
public:
    virtual ~TextSink() = default;
    // Drops whatever was appended so far (the file is being read again in another
    // encoding) and makes room for about room bytes. Both give false when the sink cannot
    // hold that much; the load then fails with errorString().
    virtual bool restart(qint64 room) = 0;
    // The whole text will need about room bytes.
    virtual bool reserve(qint64 room) = 0;
    virtual QString errorString() const = 0;
    virtual void append(QByteArrayView utf8) = 0;
};
