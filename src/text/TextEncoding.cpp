// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextEncoding.h"

#include "text/CodePage1252.h"
#include "text/Utf8.h"

#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kUtf8Bom[] = "\xef\xbb\xbf";
constexpr char kUtf16LEBom[] = "\xff\xfe";
constexpr char kUtf16BEBom[] = "\xfe\xff";

QStringConverter::Encoding qtEncoding(TextEncoding::Kind kind)
{
    switch (kind) {
    case TextEncoding::Utf16LE:
        return QStringConverter::Utf16LE;
    case TextEncoding::Utf16BE:
        return QStringConverter::Utf16BE;
    default:
        return QStringConverter::Utf8;
    }
}

// Whether the last bytes of a text stop part way through a UTF-8 sequence.
bool endsInsideCharacter(const QByteArray &tail)
{
    qsizetype lead = tail.size();
    while (lead > 0 && isUtf8Continuation(tail[lead - 1]))
        --lead;
    if (lead == 0)
        return !tail.isEmpty();
    QStringDecoder last(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString unused = last.decode(QByteArrayView(tail).sliced(lead - 1));
    return last.hasError();
}

// Windows-1252 leaves these undefined; text written in it never holds them.
bool undefinedIn1252(unsigned char byte)
{
    return byte == 0x81 || byte == 0x8d || byte == 0x8f || byte == 0x90 || byte == 0x9d;
}

} // namespace

QString TextEncoding::name() const
{
    switch (m_kind) {
    case Utf8:
        return QStringLiteral("UTF-8");
    case Utf8WithBom:
        return QStringLiteral("UTF-8 with a byte order mark");
    case Windows1252:
        return QStringLiteral("Windows-1252");
    case Utf16LE:
        return QStringLiteral("UTF-16 LE");
    case Utf16BE:
        return QStringLiteral("UTF-16 BE");
    }
    return QString();
}

QByteArray TextEncoding::byteOrderMark() const
{
    switch (m_kind) {
    case Utf8WithBom:
        return QByteArray(kUtf8Bom, 3);
    case Utf16LE:
        return QByteArray(kUtf16LEBom, 2);
    case Utf16BE:
        return QByteArray(kUtf16BEBom, 2);
    default:
        return QByteArray();
    }
}

std::optional<TextEncoding> TextEncoding::fromByteOrderMark(QByteArrayView head)
{
    if (head.startsWith(QByteArrayView(kUtf8Bom, 3)))
        return TextEncoding(Utf8WithBom);
    if (head.startsWith(QByteArrayView(kUtf16LEBom, 2)))
        return TextEncoding(Utf16LE);
    if (head.startsWith(QByteArrayView(kUtf16BEBom, 2)))
        return TextEncoding(Utf16BE);
    return std::nullopt;
}

bool TextEncoding::appendFromUtf8(QByteArrayView utf8, QByteArray &out, char32_t *unstorable) const
{
    switch (m_kind) {
    case Utf8:
    case Utf8WithBom:
        out.append(utf8);
        return true;
    case Windows1252:
        return appendUtf8AsCp1252(utf8.data(), utf8.size(), out, unstorable);
    case Utf16LE:
    case Utf16BE: {
        // A leading U+FEFF is a character of the text here, not a mark to drop.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        const QString text = decoder.decode(utf8);
        QStringEncoder encoder(qtEncoding(m_kind), QStringConverter::Flag::Default);
        out.append(encoder.encode(text));
        return true;
    }
    }
    return false;
}

TextDecoder::TextDecoder(TextEncoding encoding)
    : m_encoding(encoding)
    , m_decoder(qtEncoding(encoding.kind()), QStringConverter::Flag::ConvertInitialBom)
{
}

void TextDecoder::noteBinary(QByteArrayView bytes)
{
    if (m_binary)
        return;
    if (std::memchr(bytes.data(), 0, size_t(bytes.size())) != nullptr) {
        m_binary = true;
        return;
    }
    if (m_encoding.kind() == TextEncoding::Windows1252)
        m_binary = std::any_of(bytes.begin(), bytes.end(), [](char b) {
            return undefinedIn1252(static_cast<unsigned char>(b));
        });
}

bool TextDecoder::feed(QByteArrayView bytes, QByteArray &out)
{
    m_count += bytes.size();
    switch (m_encoding.kind()) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8WithBom:
        noteBinary(bytes);
        return feedUtf8(bytes, out);
    case TextEncoding::Windows1252:
        noteBinary(bytes);
        appendCp1252AsUtf8(bytes.data(), bytes.size(), out);
        return true;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return feedUtf16(bytes, out);
    }
    return false;
}

bool TextDecoder::feedUtf8(QByteArrayView bytes, QByteArray &out)
{
    // Checked a piece at a time into one buffer: the text itself is not kept.
    if (m_buffer.size() < bytes.size() + 4)
        m_buffer.resize(bytes.size() + 4);
    m_decoder.appendToBuffer(m_buffer.data(), bytes);
    if (m_decoder.hasError())
        return false;
    out.append(bytes);
    m_tail.append(bytes.last(std::min<qsizetype>(bytes.size(), 4)));
    m_tail = m_tail.right(4);
    return true;
}

bool TextDecoder::feedUtf16(QByteArrayView bytes, QByteArray &out)
{
    QString text = m_decoder.decode(bytes);
    if (m_pendingHigh != 0) {
        text.prepend(QChar(m_pendingHigh));
        m_pendingHigh = 0;
    }
    // A pair cut by the piece's end waits for its second half.
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        m_pendingHigh = text.back().unicode();
        text.chop(1);
    }
    if (m_decoder.hasError() || !QStringView(text).isValidUtf16())
        return false;
    out.append(text.toUtf8());
    return true;
}

bool TextDecoder::finish() const
{
    switch (m_encoding.kind()) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8WithBom:
        return !endsInsideCharacter(m_tail);
    case TextEncoding::Windows1252:
        return true;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return m_count % 2 == 0 && m_pendingHigh == 0;
    }
    return false;
}
