// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving the editor's document.
#include "editor/RichTextBox.h"

#include "text/TextEncoding.h"
#include "text/LineBreaks.h"
#include "text/TextFileIo.h"

#include <QBuffer>
#include <QFile>

namespace {
// Loading reads in pieces: its buffers add to the peak beside the document.
constexpr int kLoadChunk = 1 << 20;
} // namespace

bool RichTextBox::loadPlain(QIODevice &source, QString *error)
{
    const qint64 size = source.size();
    QByteArray chunk(kLoadChunk, Qt::Uninitialized);
    QByteArray piece;
    piece.reserve(2 * kLoadChunk);
    // A piece as UTF-8: at most three bytes for each byte of Windows-1252.
    QByteArray converted;
    QString reason;
    // A byte order mark names the encoding and is not part of the text; without one the
    // file is read as UTF-8. Bytes that prove the encoding wrong start the reading over
    // as Windows-1252, each byte a character, mark included.
    const std::optional<TextEncoding> marked = TextEncoding::fromByteOrderMark(source.peek(4));
    TextEncoding encoding = marked.value_or(TextEncoding::Utf8);
    bool binary = false;
    const auto fill = [&] {
        bool ok = true;
        for (bool done = false; ok && !done;) {
            m_document.clearText();
            // Room for the file as it is; lone LFs that become CR LF ask for more early, while
            // moving the text costs little (Scintilla holds text and styles at twice the size
            // while it moves them).
            qint64 room = size + size / 256 + 1024;
            m_document.reserve(room);
            const qint64 skip = marked && *marked == encoding ? encoding.byteOrderMark().size() : 0;
            qint64 readSoFar = skip;
            if (!source.seek(skip)) {
                reason = source.errorString();
                ok = false;
                break;
            }
            TextDecoder decoder(encoding);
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
                converted.clear();
                if (!decoder.feed(QByteArrayView(chunk.constData(), got), converted)) {
                    done = false;
                    break;
                }
                piece.clear();
                normaliser.feed(converted.constData(), converted.size(), piece);
                readSoFar += got;
                const qint64 held = m_document.length() + piece.size();
                const qint64 expected =
                    held + (size - readSoFar) * held / readSoFar + size / 256 + 1024;
                if (expected > room) {
                    room = expected + expected / 64;
                    m_document.reserve(room);
                }
                m_document.appendBytes(piece.constData(), piece.size());
            }
            if (ok && done && !decoder.finish())
                done = false;
            if (ok && !done) {
                encoding = TextEncoding::Windows1252;
                continue;
            }
            if (ok) {
                piece.clear();
                normaliser.finish(piece);
                m_document.appendBytes(piece.constData(), piece.size());
                binary = decoder.looksBinary();
            }
        }
        return ok;
    };
    if (!m_document.replaceContent(fill)) {
        if (error)
            *error = reason.isEmpty() ? QStringLiteral("It cannot be read.") : reason;
        return false;
    }
    m_document.loadedPlain(encoding, binary);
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
    if (!m_document.fileBytes(&bytes, &reason) || !writeFileSafely(path, bytes, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    return true;
}
