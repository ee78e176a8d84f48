// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "richtext/CharFormat.h"
#include "richtext/StyledText.h"
#include "text/FileRecord.h"
#include "text/TextEncoding.h"

#include <QByteArray>
#include <QString>

#include <climits>
#include <functional>
#include <memory>
#include <optional>

class ILoader;
class QFile;

// A file read on a worker thread, which touches nothing but the file and what it reads
// into: plain text goes into a Scintilla document no view shows, markup (RTF) is parsed
// into styled text. The documents are made on this thread, where the view lives, when
// the worker asks for one (newLoader): at its first text, and again when it reads the
// file over in another encoding.
//
// Dropped before it is done, it tells the worker to stop after the piece it is on; the
// worker then frees what it read on its own time.
class FileReading
{
public:
    struct Outcome
    {
        bool ok = false;
        QString error;
        // Plain text: the filled document (none for an empty file), its encoding, and
        // what the reader found out about it.
        ILoader *loader = nullptr;
        TextEncoding encoding;
        bool notText = false;
        bool lineBreaksChange = false;
        // Markup: what it reads as, with looks based on the base given.
        std::optional<StyledText> markup;
        FileRecord record;
    };

    // file is open for reading at its start; path names it, for the record.
    FileReading(std::unique_ptr<QFile> file, const QString &path, const CharFormat &base,
                std::function<ILoader *()> newLoader);
    ~FileReading();
    FileReading(const FileReading &) = delete;
    FileReading &operator=(const FileReading &) = delete;

    // Waits a few milliseconds at most for the worker, and hands it the document it asks
    // for; true once it has finished.
    bool poll();
    // Once finished, once: what it read. The loader is the taker's to show or release.
    Outcome take();
    // How far the reading got, in bytes of the file.
    qint64 bytesDone() const;
    // The first lines of plain text read, once about a screen of them is in (or all of a
    // shorter text), to show while the rest is read; each new reading of the file (in
    // another encoding) gives them again. Null when there is nothing new.
    QByteArray takeFirstScreen();

    // Bytes of text that make the first screen.
    static constexpr qsizetype kFirstScreenBytes = 64 << 10;

    // Scintilla counts positions in int; a text beyond this is refused before room is
    // asked for it.
    static constexpr qint64 kMostBytes = INT_MAX - (1 << 20);
    static QString tooLarge();

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    std::function<ILoader *()> m_newLoader;
};
