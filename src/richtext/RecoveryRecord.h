// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/CharFormat.h"
#include "text/TextEncoding.h"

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
    QString caption;                                  // "Document n" or the path Save writes to
    TextEncoding::Kind encoding = TextEncoding::Utf8; // of the file it came from, mark included
    bool fromMarkup = false;                          // opened from RTF markup
    QByteArray bytes;
    QByteArray styles;         // one per byte of bytes
    QList<CharFormat> formats; // the look of each style number
    // Names this copy, so that the edits journalled after it are told from those of
    // another copy that once had the same file name.
    quint64 id = 0;

    friend bool operator==(const RecoveryRecord &, const RecoveryRecord &) = default;
};

// One edit after a record was written: the bytes [position, position + removed) give way
// to bytes, byte i in the look formats[styles[i]]. A change of looks alone removes and
// puts back the same bytes.
struct RecoveryEdit
{
    qint64 position = 0;
    qint64 removed = 0;
    QByteArray bytes;
    QByteArray styles;
    QList<CharFormat> formats;

    friend bool operator==(const RecoveryEdit &, const RecoveryEdit &) = default;
};

namespace RecoveryFile {
// A recovery file is a record (a header with its id and length, the record, a checksum of
// all of it), then a journal: entries appended one by one, each with its length and a
// checksum that covers the record's id too.
QByteArray write(const RecoveryRecord &record);
QByteArray entry(quint64 id, const RecoveryEdit &edit);
// The first bytes of a file, enough for idOf and largestSize.
constexpr qsizetype kHeadSize = 19 + 8 + 8;
// The id of the record a file begins with, from its head.
std::optional<quint64> idOf(QByteArrayView head);
// The journal is written anew before it grows past this.
constexpr qint64 kLargestJournal = qint64(64) << 20;
// The most bytes a file with this head may hold: its record and the largest journal.
std::optional<qint64> largestSize(QByteArrayView head);

struct ReadNotes
{
    int edits = 0;         // journal entries replayed over the record
    bool cutShort = false; // the journal ends in part of an entry (a write cut short)
};
// The record with its journal replayed, or none with *error saying what is wrong with the
// bytes. A journal cut short gives the record and every whole entry before the cut; an
// entry whose checksum fails makes the file damaged. Files of the first format (no
// checksum, no journal) are read too.
std::optional<RecoveryRecord> read(QByteArrayView bytes, QString *error,
                                   ReadNotes *notes = nullptr);
// Replays one edit over a record; false when it does not fit the text.
bool apply(RecoveryRecord &record, const RecoveryEdit &edit);
} // namespace RecoveryFile
