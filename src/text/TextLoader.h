// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/ContentHash.h"
#include "text/LineBreaks.h"
#include "text/TextEncoding.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;
class TextSink;

// Reads a plain-text file into a sink, a slice at a time. It decides the encoding: the
// one a byte order mark names; UTF-16 when the bytes plainly are; UTF-8 when all of it
// is valid UTF-8; else Windows-1252, each byte a character (bytes that prove UTF-8
// wrong start the reading over, so the source must be able to seek). Line breaks reach
// the sink as CR LF. Whatever the file, saving the text in the encoding found gives back
// its bytes, except for line breaks that were not CR LF: saveChangesFile() says so.
class TextLoader
{
public:
    enum State { Reading, Done, Failed };

    // The source is open for reading; both outlive the loader.
    TextLoader(QIODevice &source, TextSink &sink, qint64 sliceBytes = kSliceBytes);

    // Reads one slice (or decides the encoding, or ends); the state after it.
    State step();
    // Steps until done or failed.
    State run();
    State state() const { return m_state; }

    TextEncoding encoding() const { return m_encoding; }
    // The file held NUL characters, bytes Windows-1252 leaves undefined, or lone UTF-16
    // surrogates: not a text file, though it reads back the same.
    bool looksBinary() const { return m_binary; }
    // Saving writes some line break of the file differently (a lone CR or LF as CR LF).
    bool saveChangesFile() const { return m_lineBreaksChange; }
    // A hash of every byte of the file that was read, once done.
    quint64 contentHash() const { return m_hash.result(); }
    // Why a read failed.
    QString errorString() const { return m_error; }

    // How far the reading got, in bytes of the file (a read started over starts again).
    qint64 bytesDone() const { return m_done; }
    qint64 bytesTotal() const { return m_size; }

    static constexpr qint64 kSliceBytes = 1 << 20;

private:
    void begin();
    bool startPass(TextEncoding encoding);
    void fail(const QString &reason);
    void deliver(const QByteArray &utf8);

    QIODevice &m_source;
    TextSink &m_sink;
    qint64 m_slice;
    State m_state = Reading;
    bool m_begun = false;
    qint64 m_size = 0;
    qint64 m_done = 0;
    qint64 m_room = 0;
    qint64 m_held = 0;
    qint64 m_decoded = 0;
    std::optional<TextEncoding> m_marked;
    TextEncoding m_encoding;
    std::optional<TextDecoder> m_decoder;
    CrLfNormaliser m_normaliser;
    QByteArray m_chunk, m_converted, m_piece;
    ContentHash m_hash;
    bool m_binary = false;
    bool m_lineBreaksChange = false;
    QString m_error;
};
