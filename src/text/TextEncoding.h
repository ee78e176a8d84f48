// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <optional>

// How a script's bytes on disk stand for its text. The editor itself holds text as UTF-8;
// this converts between that and the file's own form. A byte order mark belongs to the
// encoding, not to the text: it is skipped on reading and written back on saving.
class TextEncoding
{
public:
    enum Kind { Utf8, Utf8WithBom, Windows1252, Utf16LE, Utf16BE, Utf16LENoBom, Utf16BENoBom };
    // The last of Kind (a check in TextEncoding.cpp keeps it so): a stored number is a
    // kind when it is 0 to this.
    static constexpr Kind kLastKind = Utf16BENoBom;
    static constexpr bool isKind(qint64 number) { return number >= 0 && number <= kLastKind; }

    constexpr TextEncoding(Kind kind = Utf8)
        : m_kind(kind)
    {
    }
    constexpr Kind kind() const { return m_kind; }
    constexpr bool operator==(const TextEncoding &other) const = default;
    constexpr bool isUtf16() const
    {
        return m_kind == Utf16LE || m_kind == Utf16BE || m_kind == Utf16LENoBom ||
               m_kind == Utf16BENoBom;
    }
    constexpr bool isBigEndian() const { return m_kind == Utf16BE || m_kind == Utf16BENoBom; }

    // "UTF-8", "Windows-1252", "UTF-16 LE", ...: for messages.
    QString name() const;
    QByteArray byteOrderMark() const;
    // The encoding announced by the byte order mark at the start of a file, if any.
    static std::optional<TextEncoding> fromByteOrderMark(QByteArrayView head);
    // UTF-16 without a mark, when the first bytes of a file of fileSize bytes say so
    // plainly: ASCII text with a NUL at every second byte.
    static std::optional<TextEncoding> fromUnmarkedUtf16(QByteArrayView head, qint64 fileSize);

    // Appends text held as UTF-8 in this encoding (without its byte order mark). At the
    // first character it cannot store it stops, sets *unstorable and returns false.
    bool appendFromUtf8(QByteArrayView utf8, QByteArray &out, char32_t *unstorable) const;
    // The bytes a file of this text holds: the mark, then the text with every line break
    // CR LF. False, with *unstorable, when the encoding cannot hold a character of it.
    bool fileBytes(QByteArrayView utf8, QByteArray *bytes, char32_t *unstorable) const;
    // The first character of utf8 that this encoding cannot store, if any.
    std::optional<char32_t> unstorableCharacter(QByteArrayView utf8) const;

private:
    Kind m_kind;
};

// Reads a file in an encoding a piece at a time, giving UTF-8. It notes whether the bytes
// are valid in that encoding and whether they look like text at all.
class TextDecoder
{
public:
    // The byte order mark, if any, has already been skipped.
    explicit TextDecoder(TextEncoding encoding);

    // Appends the UTF-8 form of the next piece to out; false once the bytes have proved
    // not to be in the encoding (what was appended then is of no use).
    bool feed(QByteArrayView bytes, QByteArray &out);
    // Ends the stream, appending what still waited; false when it stopped part way
    // through a character.
    bool finish(QByteArray &out);

    // NUL characters, bytes Windows-1252 leaves undefined, or UTF-16 surrogates without
    // their partner: not a text file, though it reads back the same.
    bool looksBinary() const { return m_binary; }

private:
    bool feedUtf8(QByteArrayView bytes, QByteArray &out);
    void feedUtf16(QByteArrayView bytes, QByteArray &out);
    void noteBinary(QByteArrayView bytes);

    TextEncoding m_encoding;
    QStringDecoder m_decoder;
    QString m_buffer;
    QByteArray m_tail; // the last bytes of UTF-8 seen, to tell a cut character
    std::u16string m_units;
    char m_oddByte = 0; // UTF-16: the first byte of a unit cut by the piece's end
    bool m_hasOddByte = false;
    char16_t m_pendingHigh = 0; // UTF-16: a high surrogate waiting for its pair
    bool m_binary = false;
};
