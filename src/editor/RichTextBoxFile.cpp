// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving the editor's document.
#include "editor/RichTextBox.h"

#include "text/CodePage1252.h"
#include "text/LineBreaks.h"
#include "text/TextFileIo.h"
#include "text/Utf8.h"

#include <Qsci/qscidocument.h>

#include <QBuffer>
#include <QFile>

#include <algorithm>

namespace {
// Loading reads in pieces: its buffers add to the peak beside the document.
constexpr int kLoadChunk = 1 << 20;
} // namespace

// The document-level settings the constructor gave the first document.
void RichTextBox::prepareDocument()
{
    setUtf8(true);
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF32);
    SendScintilla(SCI_SETLEXER, SCLEX_CONTAINER);
    SendScintilla(SCI_SETEOLMODE, SC_EOL_CRLF);
}

bool RichTextBox::loadPlain(QIODevice &source, QString *error)
{
    // The old document stays alive until the new one is complete, so a read error part
    // way puts it back untouched; only one copy of the file is held meanwhile.
    const QsciDocument previous = document();
    setDocument(QsciDocument());
    prepareDocument();
    m_bulk = true;
    // Each insertion notice makes QScintilla's accessibility layer count the characters from
    // the start of the document to the insertion, which made a load in pieces quadratic.
    const long eventMask = long(SendScintilla(SCI_GETMODEVENTMASK));
    SendScintilla(SCI_SETMODEVENTMASK, 0L);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0);
    const qint64 size = source.size();
    QByteArray chunk(kLoadChunk, Qt::Uninitialized);
    QByteArray piece;
    piece.reserve(2 * kLoadChunk);
    // A Windows-1252 piece as UTF-8: at most three bytes for each.
    QByteArray converted;
    QString reason;
    // Read as UTF-8 until a byte proves otherwise, then again from the start as
    // Windows-1252, each byte a character held as UTF-8; only a file that is not UTF-8
    // past its first piece is read twice.
    bool eightBit = false;
    bool ok = true;
    for (bool done = false; ok && !done;) {
        SendScintilla(SCI_CLEARALL);
        // Room for the file as it is; lone LFs that become CR LF ask for more early, while
        // moving the text costs little (Scintilla holds text and styles at twice the size
        // while it moves them).
        qint64 room = size + size / 256 + 1024;
        qint64 readSoFar = 0;
        SendScintilla(SCI_ALLOCATE, long(room));
        if (!source.seek(0)) {
            reason = source.errorString();
            ok = false;
            break;
        }
        Utf8Validator validator;
        CrLfNormaliser normaliser;
        done = true;
        for (;;) {
            const qint64 got = source.read(chunk.data(), kLoadChunk);
            if (got < 0) {
                reason = source.errorString();
                ok = false;
                break;
            }
            if (got == 0)
                break;
            if (!eightBit) {
                validator.feed(chunk.constData(), size_t(got));
                if (validator.failed()) {
                    eightBit = true;
                    done = false;
                    break;
                }
            }
            piece.clear();
            if (eightBit) {
                converted.clear();
                appendCp1252AsUtf8(chunk.constData(), got, converted);
                normaliser.feed(converted.constData(), converted.size(), piece);
            } else {
                normaliser.feed(chunk.constData(), got, piece);
            }
            readSoFar += got;
            const qint64 held = SendScintilla(SCI_GETLENGTH) + piece.size();
            const qint64 expected = held + (size - readSoFar) * held / readSoFar + size / 256 + 1024;
            if (expected > room) {
                room = expected + expected / 64;
                SendScintilla(SCI_ALLOCATE, long(room));
            }
            appendBytes(piece);
        }
        if (ok && done && !eightBit && !validator.valid()) {
            // The text ends inside a character.
            eightBit = true;
            done = false;
        }
        if (ok && done) {
            piece.clear();
            normaliser.finish(piece);
            appendBytes(piece);
        }
    }
    if (!ok) {
        setDocument(previous);
        SendScintilla(SCI_SETMODEVENTMASK, eventMask);
        m_bulk = false;
        if (error)
            *error = reason.isEmpty() ? QStringLiteral("It cannot be read.") : reason;
        return false;
    }
    m_eightBit = eightBit;
    SendScintilla(SCI_SETMODEVENTMASK, eventMask);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1);
    SendScintilla(SCI_GOTOPOS, 0);
    SendScintilla(SCI_SETSAVEPOINT);
    m_bulk = false;
    m_pendingStyle = -1;
    m_loadedPlain = true;
    m_unstyled.clear();
    return true;
}

bool RichTextBox::LoadFile(const QString &path, QString *error)
{
    QString reason;
    QFile file(path);
    bool ok = openRegularFile(file, &reason);
    if (ok && file.peek(5) == "{\\rtf") {
        // Markup is parsed whole; what is not RTF after all loads as plain text.
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            reason = file.errorString();
            ok = false;
        } else {
            m_loadedPlain = false;
            if (loadRtf(bytes))
                return true;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            ok = loadPlain(buffer, &reason);
        }
    } else if (ok) {
        ok = loadPlain(file, &reason);
    }
    if (!ok && error)
        *error = reason;
    return ok;
}

bool RichTextBox::SaveFile(const QString &path, int type, QString *error)
{
    QString reason;
    if (type != 1) {
        if (error)
            *error = QStringLiteral("Only plain text can be saved.");
        return false;
    }
    QByteArray bytes;
    if (!fileBytes(&bytes, &reason) || !writeFileSafely(path, bytes, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

