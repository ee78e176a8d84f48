// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/CharFormat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// What a recovery file keeps of a document that was not saved: its text as the editor's
// UTF-8 bytes with a style number per byte and the look of each style, and what Save needs
// to write it back where and how it came from.
struct RecoveryRecord
{
    QString caption;  // "Document n" or the path Save writes to
    int encoding = 0; // TextEncoding::Kind of the file it came from (its byte order mark too)
    bool fromMarkup = false; // opened from RTF markup
    QByteArray bytes;
    QByteArray styles;         // one per byte of bytes
    QList<CharFormat> formats; // the look of each style number

    friend bool operator==(const RecoveryRecord &, const RecoveryRecord &) = default;
};

namespace RecoveryFile {
// The file's bytes: a header, the record, its length again and an end mark, so a file cut
// short or written over in part is told from a whole one.
QByteArray write(const RecoveryRecord &record);
// The record, or none with *error saying what is wrong with the bytes.
std::optional<RecoveryRecord> read(QByteArrayView bytes, QString *error);
} // namespace RecoveryFile
