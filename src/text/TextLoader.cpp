// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextLoader.h"

#include "text/TextSink.h"

#include <QIODevice>

#include <algorithm>

namespace {

// Enough of the head to tell UTF-16 without a mark.
constexpr qint64 kSniffBytes = 4096;

// Room for the file as it is: lone LFs that become CR LF ask for more early, while moving
// the text costs little.
qint64 firstRoom(qint64 size)
{
    return size + size / 256 + 1024;
}

} // namespace

TextLoader::TextLoader(QIODevice &source, TextSink &sink, qint64 sliceBytes)
    : m_source(source)
    , m_sink(sink)
    , m_slice(sliceBytes > 0 ? sliceBytes : kSliceBytes)
{
}

void TextLoader::fail(const QString &reason)
{
    m_error = reason.isEmpty() ? QStringLiteral("It cannot be read.") : reason;
    m_state = Failed;
}

void TextLoader::begin()
{
    m_begun = true;
    m_size = m_source.size();
    const QByteArray head = m_source.peek(kSniffBytes);
    m_marked = TextEncoding::fromByteOrderMark(head);
    TextEncoding first = TextEncoding::Utf8;
    if (m_marked)
        first = *m_marked;
    else if (const std::optional<TextEncoding> unmarked =
                 TextEncoding::fromUnmarkedUtf16(head, m_size))
        first = *unmarked;
    // A small file needs no slice of full size.
    if (!m_source.isSequential())
        m_slice = std::max<qint64>(1, std::min(m_slice, m_size - m_source.pos() + 1));
    m_chunk.resize(m_slice);
    startPass(first);
}

bool TextLoader::startPass(TextEncoding encoding)
{
    m_encoding = encoding;
    // Only the encoding the mark names skips it; read otherwise, its bytes are text.
    const qint64 skip = m_marked && *m_marked == encoding ? encoding.byteOrderMark().size() : 0;
    if (!m_source.seek(skip)) {
        fail(m_source.errorString());
        return false;
    }
    m_done = skip;
    m_hash = ContentHash();
    if (skip > 0)
        m_hash.add(encoding.byteOrderMark());
    m_held = 0;
    m_decoded = 0;
    m_room = firstRoom(m_size);
    if (!m_sink.restart(m_room)) {
        fail(m_sink.errorString());
        return false;
    }
    m_decoder.emplace(encoding);
    m_normaliser = CrLfNormaliser();
    return true;
}

void TextLoader::deliver(const QByteArray &utf8)
{
    m_decoded += utf8.size();
    m_piece.clear();
    m_normaliser.feed(utf8.constData(), utf8.size(), m_piece);
    if (m_piece.isEmpty())
        return;
    m_held += m_piece.size();
    // What the rest will need at the rate so far.
    if (m_done > 0) {
        const qint64 expected = m_held + (m_size - m_done) * m_held / m_done + m_size / 256 + 1024;
        if (expected > m_room) {
            m_room = expected + expected / 64;
            if (!m_sink.reserve(m_room)) {
                fail(m_sink.errorString());
                return;
            }
        }
    }
    m_sink.append(m_piece);
}

TextLoader::State TextLoader::step()
{
    if (m_state != Reading)
        return m_state;
    if (!m_begun) {
        begin();
        return m_state;
    }
    const qint64 got = m_source.read(m_chunk.data(), m_slice);
    if (got < 0) {
        fail(m_source.errorString());
        return m_state;
    }
    m_converted.clear();
    m_hash.add(QByteArrayView(m_chunk.constData(), got));
    if (got == 0) {
        if (!m_decoder->finish(m_converted)) {
            // Cut inside a character: not in this encoding after all.
            startPass(TextEncoding::Windows1252);
            return m_state;
        }
        deliver(m_converted);
        if (m_state == Failed)
            return m_state;
        m_piece.clear();
        m_normaliser.finish(m_piece);
        m_held += m_piece.size();
        if (!m_piece.isEmpty())
            m_sink.append(m_piece);
        m_binary = m_decoder->looksBinary();
        m_lineBreaksChange = m_held != m_decoded;
        m_state = Done;
        return m_state;
    }
    if (!m_decoder->feed(QByteArrayView(m_chunk.constData(), got), m_converted)) {
        startPass(TextEncoding::Windows1252);
        return m_state;
    }
    m_done += got;
    deliver(m_converted);
    return m_state;
}

TextLoader::State TextLoader::run()
{
    while (step() == Reading) {
    }
    return m_state;
}
