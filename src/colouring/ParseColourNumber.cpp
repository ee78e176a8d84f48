// SPDX-License-Identifier: GPL-3.0-or-later
#include "colouring/ParseColourNumber.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// Walks the text as if blanks, tabs and line feeds had been removed first, without
// copying it: only the characters of the number itself are ever looked at.
class Cursor
{
public:
    explicit Cursor(const QString &text) : m_text(text) { skip(); }
    bool atEnd() const { return m_pos >= m_text.size(); }
    // The null character at the end matches no digit, sign or letter tested for, so loops on peek
    // stop there without their own end check.
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    void next()
    {
        ++m_pos;
        skip();
    }

private:
    // Runs at construction and after each step, so m_pos rests on a character that counts or at
    // the end.
    void skip()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
                break;
            ++m_pos;
        }
    }
    // Held by reference: the text must outlive the cursor.
    const QString &m_text;
    qsizetype m_pos = 0;
};

// ASCII digits only, unlike QChar::isDigit, so narrowing an accepted character to char loses
// nothing.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

int digitValue(QChar c, int base)
{
    const ushort u = c.unicode();
    int v = -1;
    if (u >= '0' && u <= '9')
        v = u - '0';
    else if (u >= 'a' && u <= 'f')
        v = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        v = u - 'A' + 10;
    // A digit too large for the base ends the number: 9 in base 8 gives -1.
    return v < base ? v : -1;
}

double parseRadix(Cursor &s, int base)
{
    std::uint64_t value = 0;
    bool any = false;
    for (; !s.atEnd(); s.next()) {
        const int d = digitValue(s.peek(), base);
        if (d < 0)
            break;
        any = true;
        value = value * std::uint64_t(base) + std::uint64_t(d);
        // Checking after each digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit arithmetic cannot wrap however many digits follow.
        if (value > 0xffffffffull)
            return 0; // overflow: no colour
    }
    if (!any)
        return 0;
    // The narrowing casts give the sign: &H8000 is 32768 and becomes -32768, &H8000& stays 32768,
    // and &HFFFFFFFF becomes -1.
    const bool long32 = s.peek() == QLatin1Char('&');
    if (!long32 && value <= 0xffff)
        return double(std::int16_t(std::uint16_t(value)));
    return double(std::int32_t(std::uint32_t(value)));
}

// Rebuilds the number without blanks for std::from_chars, which ignores the locale but rejects a
// leading plus; hence only a minus is copied.
double parseDecimal(Cursor &s)
{
    std::string number;
    if (s.peek() == QLatin1Char('+') || s.peek() == QLatin1Char('-')) {
        if (s.peek() == QLatin1Char('-'))
            number += '-';
        s.next();
    }
    bool any = false;
    long long magnitude = 0; // decimal exponent of the leading digit, for overflow
    bool significant = false;
    for (; isDigit(s.peek()); s.next()) {
        any = true;
        number += char(s.peek().unicode());
        // Leading zeros do not count: 0012 gives a magnitude of 2, and 0.05 gives -1.
        if (significant || s.peek() != QLatin1Char('0')) {
            significant = true;
            ++magnitude;
        }
    }
    if (s.peek() == QLatin1Char('.')) {
        s.next();
        std::string fraction;
        for (; isDigit(s.peek()); s.next()) {
            fraction += char(s.peek().unicode());
            if (!significant) {
                if (s.peek() == QLatin1Char('0'))
                    --magnitude;
                else
                    significant = true;
            }
        }
        // A point without digits after it is left out: "5." reads as 5, and "." alone leaves any
        // false and gives 0.
        if (!fraction.empty()) {
            any = true;
            number += '.';
            number += fraction;
        }
    }
    if (!any)
        return 0;
    if (s.peek() == QLatin1Char('e') || s.peek() == QLatin1Char('E')) {
        s.next();
        std::string exponent = "e";
        long long expValue = 0;
        bool negative = false;
        if (s.peek() == QLatin1Char('+') || s.peek() == QLatin1Char('-')) {
            negative = s.peek() == QLatin1Char('-');
            exponent += negative ? '-' : '+';
            s.next();
        }
        bool expDigits = false;
        for (; isDigit(s.peek()); s.next()) {
            expDigits = true;
            exponent += char(s.peek().unicode());
            // Stops growing once it reaches 1000000000, so a long run of exponent digits cannot
            // overflow it; the text passed on keeps them all.
            if (expValue < 1000000000)
                expValue = expValue * 10 + (s.peek().unicode() - '0');
        }
        // An exponent without digits is discarded, so "1E+" reads as 1.
        if (expDigits) {
            number += exponent;
            magnitude += negative ? -expValue : expValue;
        }
    }
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars reports too large and too small alike and leaves value untouched, so magnitude
    // decides: 1E400 has 401 and gives infinity, 1E-400 has -399 and gives zero.
    if (result.ec == std::errc::result_out_of_range) {
        const bool negative = !number.empty() && number[0] == '-';
        if (magnitude > 0)
            value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        else
            value = negative ? -0.0 : 0.0;
    } else if (result.ec != std::errc()) {
        return 0;
    }
    return value;
}

} // namespace

double ParseColourNumber(const QString &text)
{
    Cursor s(text);
    // Blanks are skipped inside the prefix too: "& H FF" gives 255.
    if (s.peek() == QLatin1Char('&')) {
        s.next();
        const QChar kind = s.peek();
        if (kind == QLatin1Char('H') || kind == QLatin1Char('h')) {
            s.next();
            return parseRadix(s, 16);
        }
        if (kind == QLatin1Char('O') || kind == QLatin1Char('o')) {
            s.next();
            return parseRadix(s, 8);
        }
        return 0;
    }
    return parseDecimal(s);
}
