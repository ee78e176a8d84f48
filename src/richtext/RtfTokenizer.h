// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <string_view>

// One token of rich-text markup: a brace, a control word with its parameter, a control
// symbol, a hex escape or a stretch of literal text.
struct RtfToken
{
    enum Kind : unsigned char { End, Open, Close, Word, Symbol, Hex, Text };
    static constexpr int kMaxWordLength = 32;

    Kind kind = End;
    char name[kMaxWordLength];
    int length = 0; // of name; longer words are cut, which no known word is
    bool hasParam = false;
    long long param = 0; // clamped to the int range
    char16_t symbol = 0; // Symbol: the character after the backslash
    int hexValue = 0;    // Hex
    int hexDigits = 0;   // Hex: 0 when no digit followed \'
    qsizetype from = 0;  // Text: [from, to) of the markup
    qsizetype to = 0;

    std::string_view word() const { return std::string_view(name, size_t(length)); }
};

// Cuts markup into tokens. Char is char for bytes, char16_t for markup that is characters
// already. Raw line ends mean nothing in markup and are passed over.
template <typename Char> class RtfTokenizer
{
public:
    static constexpr long long kParamLimit = 2147483647;

    RtfTokenizer(const Char *data, qsizetype size)
        : m_data(data)
        , m_size(size)
    {
    }

    char16_t unit(qsizetype i) const
    {
        if constexpr (sizeof(Char) == 1)
            return static_cast<unsigned char>(m_data[i]);
        else
            return m_data[i];
    }
    const Char *data() const { return m_data; }
    qsizetype position() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_size; }

    // Passes over n units of binary data (\binN), clamped to what is left.
    void skip(qsizetype n) { m_pos += std::clamp<qsizetype>(n, 0, m_size - m_pos); }

    RtfToken next()
    {
        RtfToken t;
        while (m_pos < m_size && (unit(m_pos) == '\r' || unit(m_pos) == '\n'))
            ++m_pos;
        if (m_pos >= m_size)
            return t;
        switch (unit(m_pos)) {
        case '{':
            ++m_pos;
            t.kind = RtfToken::Open;
            return t;
        case '}':
            ++m_pos;
            t.kind = RtfToken::Close;
            return t;
        case '\\':
            ++m_pos;
            control(t);
            return t;
        default:
            t.kind = RtfToken::Text;
            t.from = m_pos;
            while (m_pos < m_size) {
                const char16_t c = unit(m_pos);
                if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n')
                    break;
                ++m_pos;
            }
            t.to = m_pos;
            return t;
        }
    }

private:
    static bool isLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }
    static int hexValue(char16_t c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    void control(RtfToken &t)
    {
        if (m_pos >= m_size)
            return; // a backslash at the very end: nothing
        const char16_t c = unit(m_pos);
        if (isLetter(c)) {
            controlWord(t);
            return;
        }
        ++m_pos;
        if (c == '\'') {
            t.kind = RtfToken::Hex;
            while (t.hexDigits < 2 && m_pos < m_size) {
                const int h = hexValue(unit(m_pos));
                if (h < 0)
                    break;
                t.hexValue = t.hexValue * 16 + h;
                ++t.hexDigits;
                ++m_pos;
            }
            return;
        }
        t.kind = RtfToken::Symbol;
        t.symbol = c;
    }

    void controlWord(RtfToken &t)
    {
        t.kind = RtfToken::Word;
        while (m_pos < m_size && isLetter(unit(m_pos))) {
            if (t.length < RtfToken::kMaxWordLength)
                t.name[t.length++] = char(unit(m_pos));
            ++m_pos;
        }
        bool negative = false;
        if (m_pos + 1 < m_size && unit(m_pos) == '-' && isDigit(unit(m_pos + 1))) {
            negative = true;
            ++m_pos;
        }
        while (m_pos < m_size && isDigit(unit(m_pos))) {
            t.hasParam = true;
            t.param = std::min(t.param * 10 + (unit(m_pos) - '0'), kParamLimit);
            ++m_pos;
        }
        if (negative)
            t.param = -t.param;
        if (m_pos < m_size && unit(m_pos) == ' ')
            ++m_pos;
    }

    const Char *m_data;
    const qsizetype m_size;
    qsizetype m_pos = 0;
};
