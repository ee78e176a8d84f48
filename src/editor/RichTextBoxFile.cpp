// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving the editor's document.
#include "editor/RichTextBox.h"

#include "text/CodePage1252.h"
#include "text/LineBreaks.h"
#include "text/TextFileIo.h"

#include <Qsci/qscidocument.h>

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace {
// Loading reads in pieces: its buffers add to the peak beside the document.
constexpr int kLoadChunk = 1 << 20;

// Whether the last bytes of a text stop part way through a UTF-8 sequence.
bool endsInsideCharacter(const QByteArray &tail)
{
    qsizetype lead = tail.size();
    while (lead > 0 && (static_cast<unsigned char>(tail[lead - 1]) & 0xc0) == 0x80)
        --lead;
    if (lead == 0)
        return !tail.isEmpty();
    QStringDecoder last(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString unused = last.decode(QByteArrayView(tail).sliced(lead - 1));
    return last.hasError();
}
} // namespace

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
    // Where the UTF-8 check decodes to; never more code units than bytes.
    QString decoded(kLoadChunk, Qt::Uninitialized);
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
        // Checks the bytes as UTF-8 a piece at a time; the text itself is not kept.
        QStringDecoder validator(QStringConverter::Utf8);
        QByteArray tail;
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
                validator.appendToBuffer(decoded.data(), QByteArrayView(chunk.constData(), got));
                if (validator.hasError()) {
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
            tail.append(QByteArrayView(chunk.constData(), got).last(std::min<qint64>(got, 4)));
            tail = tail.right(4);
            const qint64 held = SendScintilla(SCI_GETLENGTH) + piece.size();
            const qint64 expected = held + (size - readSoFar) * held / readSoFar + size / 256 + 1024;
            if (expected > room) {
                room = expected + expected / 64;
                SendScintilla(SCI_ALLOCATE, long(room));
            }
            appendBytes(piece);
        }
        if (ok && done && !eightBit && endsInsideCharacter(tail)) {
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
    m_bulk = false;
    m_gate.clear();
    finishLoad();
    m_loadedPlain = true;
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

