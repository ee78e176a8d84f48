// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextEncoding.h"

#include "text/CodePage1252.h"
#include "text/LineBreaks.h"
#include "text/Utf16.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kUtf8Bom[] = "\xef\xbb\xbf";
constexpr char kUtf16LEBom[] = "\xff\xfe";
constexpr char kUtf16BEBom[] = "\xfe\xff";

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

namespace {
constexpr const char *nameOf(int kind)
{
    switch (kind) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf8WithBom:
        return "UTF-8 with a byte order mark";
    case TextEncoding::Windows1252:
        return "Windows-1252";
    case TextEncoding::Utf16LE:
        return "UTF-16 LE";
    case TextEncoding::Utf16BE:
        return "UTF-16 BE";
    case TextEncoding::Utf16LENoBom:
        return "UTF-16 LE without a byte order mark";
    case TextEncoding::Utf16BENoBom:
        return "UTF-16 BE without a byte order mark";
    }
    return nullptr;
}

// Files that keep a kind as a number (recovery records) trust kLastKind: a kind named here
// but past it, or one before it without a name, stops the build.
constexpr bool lastKindIsLast()
{
    for (int kind = 0; kind <= TextEncoding::kLastKind; ++kind)
        if (!nameOf(kind))
            return false;
    return !nameOf(TextEncoding::kLastKind + 1);
}
static_assert(lastKindIsLast(), "TextEncoding::kLastKind must be the last Kind");
} // namespace

QString TextEncoding::name() const
{
    return QString::fromLatin1(nameOf(m_kind));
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

std::optional<TextEncoding> TextEncoding::fromUnmarkedUtf16(QByteArrayView head, qint64 fileSize)
{
    if (fileSize % 2 != 0 || head.size() < 2)
        return std::nullopt;
    // Units of ASCII with the NUL on the low-address side (big-endian) or the other.
    qsizetype little = 0, big = 0;
    const qsizetype pairs = head.size() / 2;
    for (qsizetype i = 0; i < pairs; ++i) {
        const auto first = static_cast<unsigned char>(head[2 * i]),
                   second = static_cast<unsigned char>(head[2 * i + 1]);
        if (second == 0 && first != 0 && first < 0x80)
            ++little;
        else if (first == 0 && second != 0 && second < 0x80)
            ++big;
    }
    // Plainly: three units in four are such ASCII, all of one order bar a few.
    if (4 * little >= 3 * pairs && big * 16 <= pairs)
        return TextEncoding(Utf16LENoBom);
    if (4 * big >= 3 * pairs && little * 16 <= pairs)
        return TextEncoding(Utf16BENoBom);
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
    case Utf16BE:
    case Utf16LENoBom:
    case Utf16BENoBom:
        // A leading U+FEFF is a character of the text here, not a mark to drop.
        appendUtf8AsUtf16(utf8.data(), utf8.size(), isBigEndian(), out);
        return true;
    }
    return false;
}

bool TextEncoding::fileBytes(QByteArrayView utf8, QByteArray *bytes, char32_t *unstorable) const
{
    // Every line break goes out as CR LF, whatever lone CR or LF found its way in.
    QByteArray text;
    text.reserve(utf8.size() + 16);
    CrLfNormaliser normaliser;
    normaliser.feed(utf8.data(), utf8.size(), text);
    normaliser.finish(text);
    QByteArray out = byteOrderMark();
    if (out.isEmpty() && m_kind == Utf8) {
        *bytes = std::move(text);
        return true;
    }
    out.reserve(out.size() + 2 * text.size());
    if (!appendFromUtf8(text, out, unstorable))
        return false;
    *bytes = std::move(out);
    return true;
}

std::optional<char32_t> TextEncoding::unstorableCharacter(QByteArrayView utf8) const
{
    if (m_kind != Windows1252)
        return std::nullopt;
    QByteArray unused;
    unused.reserve(utf8.size());
    char32_t unstorable = 0;
    if (appendFromUtf8(utf8, unused, &unstorable))
        return std::nullopt;
    return unstorable;
}

TextDecoder::TextDecoder(TextEncoding encoding)
    : m_encoding(encoding)
    , m_decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom)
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
    if (m_encoding.isUtf16()) {
        feedUtf16(bytes, out);
        return true;
    }
    noteBinary(bytes);
    if (m_encoding.kind() == TextEncoding::Windows1252) {
        appendCp1252AsUtf8(bytes.data(), bytes.size(), out);
        return true;
    }
    return feedUtf8(bytes, out);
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

void TextDecoder::feedUtf16(QByteArrayView bytes, QByteArray &out)
{
    // Every even run of bytes is UTF-16; a unit cut by the piece's end, and a high
    // surrogate that may meet its partner in the next piece, wait.
    m_units.clear();
    if (m_pendingHigh != 0)
        m_units.push_back(m_pendingHigh);
    m_pendingHigh = 0;
    const bool big = m_encoding.isBigEndian();
    qsizetype i = 0;
    auto unitOf = [big](unsigned char a, unsigned char b) {
        return char16_t(big ? (a << 8) | b : (b << 8) | a);
    };
    if (m_hasOddByte && !bytes.isEmpty()) {
        m_units.push_back(
            unitOf(static_cast<unsigned char>(m_oddByte), static_cast<unsigned char>(bytes[0])));
        m_hasOddByte = false;
        i = 1;
    }
    m_units.reserve(m_units.size() + size_t(bytes.size() / 2) + 1);
    for (; i + 1 < bytes.size(); i += 2)
        m_units.push_back(
            unitOf(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1])));
    if (i < bytes.size()) {
        m_oddByte = bytes[i];
        m_hasOddByte = true;
    }
    if (!m_units.empty() && QChar::isHighSurrogate(m_units.back())) {
        m_pendingHigh = m_units.back();
        m_units.pop_back();
    }
    const size_t n = m_units.size();
    for (size_t k = 0; k < n && !m_binary; ++k) {
        const char16_t u = m_units[k];
        if (QChar::isHighSurrogate(u) && k + 1 < n && QChar::isLowSurrogate(m_units[k + 1])) {
            ++k;
            continue;
        }
        m_binary = u == 0 || QChar::isSurrogate(u);
    }
    appendUtf16AsUtf8(m_units.data(), qsizetype(m_units.size()), out);
}

bool TextDecoder::finish(QByteArray &out)
{
    if (m_encoding.isUtf16()) {
        if (m_hasOddByte)
            return false;
        if (m_pendingHigh != 0) {
            // A high surrogate at the very end has no partner: kept as it is.
            appendUtf16AsUtf8(&m_pendingHigh, 1, out);
            m_pendingHigh = 0;
            m_binary = true;
        }
        return true;
    }
    if (m_encoding.kind() == TextEncoding::Windows1252)
        return true;
    return !endsInsideCharacter(m_tail);
}
