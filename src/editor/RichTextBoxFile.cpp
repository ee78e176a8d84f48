// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving the editor's document.
#include "editor/RichTextBox.h"

#include "text/TextEncoding.h"
#include "text/LineBreaks.h"
#include "text/TextFileIo.h"

#include <Qsci/qscidocument.h>

#include <QBuffer>
#include <QFile>

namespace {
// Loading reads in pieces: its buffers add to the peak beside the document.
constexpr int kLoadChunk = 1 << 20;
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
    bool ok = true;
    for (bool done = false; ok && !done;) {
        SendScintilla(SCI_CLEARALL);
        // Room for the file as it is; lone LFs that become CR LF ask for more early, while
        // moving the text costs little (Scintilla holds text and styles at twice the size
        // while it moves them).
        qint64 room = size + size / 256 + 1024;
        SendScintilla(SCI_ALLOCATE, long(room));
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
            const qint64 held = SendScintilla(SCI_GETLENGTH) + piece.size();
            const qint64 expected = held + (size - readSoFar) * held / readSoFar + size / 256 + 1024;
            if (expected > room) {
                room = expected + expected / 64;
                SendScintilla(SCI_ALLOCATE, long(room));
            }
            appendBytes(piece);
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
            appendBytes(piece);
            binary = decoder.looksBinary();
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
    m_encoding = encoding;
    m_notText = binary;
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
            if (loadRtf(bytes)) {
                m_fromMarkup = true;
                return true;
            }
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            ok = loadPlain(buffer, &reason);
        }
    } else if (ok) {
        ok = loadPlain(file, &reason);
    }
    if (ok)
        m_fromMarkup = false;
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
    m_fromMarkup = false;
    return true;
}


bool RichTextBox::fileBytes(QByteArray *bytes, QString *error) const
{
    const int length = sci::length(*this);
    // Every line break goes out as CR LF, whatever lone CR or LF found its way in.
    QByteArray text;
    text.reserve(length + 16);
    CrLfNormaliser normaliser;
    normaliser.feed(sci::rangePointer(*this, 0, length), length, text);
    normaliser.finish(text);
    QByteArray out = m_encoding.byteOrderMark();
    if (out.isEmpty() && m_encoding.kind() == TextEncoding::Utf8) {
        *bytes = std::move(text);
        return true;
    }
    out.reserve(out.size() + 2 * text.size());
    char32_t unstorable = 0;
    if (!m_encoding.appendFromUtf8(text, out, &unstorable)) {
        *error = unstorableMessage(m_encoding, unstorable) + QStringLiteral(" Nothing was written.");
        return false;
    }
    *bytes = std::move(out);
    return true;
}

QByteArray RichTextBox::rawBytes() const
{
    QByteArray bytes;
    QString unused;
    fileBytes(&bytes, &unused);
    return bytes;
}

std::optional<char32_t> RichTextBox::unstorableCharacter() const
{
    if (m_encoding.kind() != TextEncoding::Windows1252)
        return std::nullopt;
    const int length = sci::length(*this);
    QByteArray unused;
    unused.reserve(length);
    char32_t unstorable = 0;
    if (m_encoding.appendFromUtf8(QByteArrayView(sci::rangePointer(*this, 0, length), length), unused, &unstorable))
        return std::nullopt;
    return unstorable;
}

QString RichTextBox::unstorableMessage(TextEncoding encoding, char32_t character)
{
    return QStringLiteral("The text holds characters that %1 cannot store, such as \"%2\" (U+%3).")
        .arg(encoding.name(), QString::fromUcs4(&character, 1),
             QString::number(uint(character), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}
