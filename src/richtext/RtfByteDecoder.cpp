// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/RtfByteDecoder.h"

#include "richtext/RtfCodePage.h"
#include "richtext/RtfSymbolFont.h"

#include <QStringDecoder>

#include <array>

namespace {

// A document may name any number; each one the converters are asked about costs a lookup.
constexpr qsizetype kMaxCodePages = 32;
// No code page taken has characters of more bytes than this.
constexpr int kMaxSequence = 4;

bool isByteCodePage(int codePage)
{
    // UTF-16 and UTF-32 in both byte orders, and UTF-7, are not bytes over ASCII.
    return codePage > 0 && codePage != 1200 && codePage != 1201 && codePage != 12000 &&
           codePage != 12001 && codePage != 65000;
}

// The Mac code pages of the East Asian scripts, which the converters know by the names of
// the encodings they extend.
const char *macAlias(int codePage)
{
    switch (codePage) {
    case 10001:
        return "Shift_JIS";
    case 10002:
        return "Big5";
    case 10003:
        return "EUC-KR";
    case 10008:
        return "GB2312";
    default:
        return nullptr;
    }
}

QStringDecoder openCodePage(int codePage)
{
    if (!isByteCodePage(codePage))
        return {};
    const QByteArray number = QByteArray::number(codePage);
    const QByteArray alias = macAlias(codePage);
    for (const QByteArray &name :
         {QByteArray("windows-") + number, QByteArray("cp") + number, alias}) {
        if (name.isEmpty())
            continue;
        QStringDecoder decoder(name.constData());
        if (!decoder.isValid())
            continue;
        // The markup itself is ASCII; a code page that reads it otherwise cannot be meant.
        const QByteArray probe = "AZaz09 {}.;";
        if (QString(decoder(probe)) == QLatin1StringView(probe)) {
            decoder.resetState();
            return decoder;
        }
    }
    return {};
}

char16_t cleaned(char16_t c)
{
    // Converters stand in a control (SUB, mostly) for a byte they have no character for.
    return c < 0x20 || c == 0x7F ? char16_t(QChar::ReplacementCharacter) : c;
}

} // namespace

struct RtfByteDecoder::Table
{
    std::array<char16_t, 128> high{}; // bytes 0x80 to 0xFF; 0 where a longer character starts
    std::array<char16_t, 128> low{};  // bytes below 0x80 where they are not ASCII
    bool lowIsAscii = true;
    QStringDecoder sequence;
};

RtfByteDecoder::RtfByteDecoder()
{
    setCodePage(RtfCodePage::kDefault);
}

RtfByteDecoder::~RtfByteDecoder() = default;

RtfByteDecoder::Table *RtfByteDecoder::tableFor(int codePage)
{
    const auto known = m_tables.constFind(codePage);
    if (known != m_tables.constEnd())
        return known->get();
    std::shared_ptr<Table> table;
    QStringDecoder decoder;
    if (codePage == RtfCodePage::kSymbol) {
        table = std::make_shared<Table>();
        table->lowIsAscii = false;
        for (int b = 0; b < 128; ++b) {
            table->low[size_t(b)] = RtfSymbolFont::character(static_cast<unsigned char>(b));
            table->high[size_t(b)] = RtfSymbolFont::character(static_cast<unsigned char>(0x80 + b));
        }
    } else if (codePage == RtfCodePage::kDingbats) {
        table = std::make_shared<Table>();
        for (int b = 0; b < 128; ++b)
            table->high[size_t(b)] = char16_t(0xF080 + b);
    } else if (m_tables.size() < kMaxCodePages && (decoder = openCodePage(codePage)).isValid()) {
        table = std::make_shared<Table>();
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char byte = char(b);
            const QString text = decoder(QByteArrayView(&byte, 1));
            decoder.resetState();
            char16_t &c = table->high[size_t(b - 0x80)];
            if (text.isEmpty())
                c = 0;
            else
                c = text.size() == 1 ? cleaned(text[0].unicode())
                                     : char16_t(QChar::ReplacementCharacter);
        }
        table->sequence = std::move(decoder);
    } else if (codePage != RtfCodePage::kDefault) {
        // Unknown: read as the default, under its own number so it is looked up once.
        tableFor(RtfCodePage::kDefault);
        table = m_tables.value(RtfCodePage::kDefault);
    } else {
        // Converters without Windows code pages: Latin-1 at least.
        table = std::make_shared<Table>();
        for (int b = 0; b < 128; ++b)
            table->high[size_t(b)] = char16_t(0x80 + b);
    }
    m_tables.insert(codePage, table);
    return table.get();
}

void RtfByteDecoder::setCodePage(int codePage)
{
    m_table = tableFor(codePage);
    m_pendingBytes = 0;
}

QStringView RtfByteDecoder::decode(unsigned char byte)
{
    if (m_pendingBytes == 0) {
        if (byte < 0x80) {
            m_single = m_table->lowIsAscii ? char16_t(byte) : m_table->low[byte];
            return QStringView(&m_single, 1);
        }
        const char16_t c = m_table->high[byte - 0x80];
        if (c != 0) {
            m_single = c;
            return QStringView(&m_single, 1);
        }
        m_table->sequence.resetState();
    }
    const char b = char(byte);
    m_sequence = m_table->sequence(QByteArrayView(&b, 1));
    if (m_sequence.isEmpty()) {
        if (++m_pendingBytes < kMaxSequence)
            return {};
        return finish();
    }
    m_pendingBytes = 0;
    for (QChar &c : m_sequence)
        c = QChar(cleaned(c.unicode()));
    return m_sequence;
}

QStringView RtfByteDecoder::finish()
{
    m_pendingBytes = 0;
    m_single = QChar::ReplacementCharacter;
    return QStringView(&m_single, 1);
}
