// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptGenerator.h"

#include <array>
#include <cstdint>

namespace {

// A fixed linear congruential generator: the same sequence on every machine.
class Dice
{
public:
    // n must be above zero, as the remainder divides by it; the result runs from 0 to n - 1.
    int roll(int n)
    {
        // Unsigned arithmetic wraps at 32 bits, which is the modulus of the generator.
        m_state = m_state * 1664525u + 1013904223u;
        // The low eight bits are dropped because in a generator with a power-of-two modulus they
        // repeat after short periods.
        return int((m_state >> 8) % std::uint32_t(n));
    }

private:
    std::uint32_t m_state = 20240607u;
};

constexpr std::array kNames{"count", "total", "name", "list", "ready", "index", "value",
                            "buffer", "line", "path", "result", "limit", "offset", "flag"};
constexpr std::array kWords{"set", "the", "counter", "before", "each", "pass", "größe",
                            "check", "values", "again", "café", "note", "loop", "done"};

void name(QByteArray &out, Dice &dice)
{
    out += kNames[size_t(dice.roll(int(kNames.size())))];
}

void number(QByteArray &out, Dice &dice)
{
    out += QByteArray::number(dice.roll(1000));
}

// Each roll moves the one shared state on, so an added, dropped or reordered roll changes all the
// text after it. The comma operators below keep the calls in their written order.
void line(QByteArray &out, Dice &dice)
{
    const int indent = dice.roll(3);
    for (int i = 0; i < indent; ++i)
        out += dice.roll(4) == 0 ? "\t" : "    ";
    switch (dice.roll(8)) {
    case 0:
        out += "// ";
        // n is rolled once, before the loop: 3 plus 0 to 5 gives three to eight words.
        for (int i = 0, n = 3 + dice.roll(6); i < n; ++i) {
            out += kWords[size_t(dice.roll(int(kWords.size())))];
            out += ' ';
        }
        break;
    case 1:
        out += '$', name(out, dice), out += " = $", name(out, dice), out += " + ";
        number(out, dice), out += " - ", number(out, dice), out += ';';
        break;
    case 2:
        out += "if (!", name(out, dice), out += ") { call(", name(out, dice), out += ", ";
        number(out, dice), out += "); }";
        break;
    case 3:
        name(out, dice), out += '[', name(out, dice), out += "] = ", name(out, dice);
        out += "[", number(out, dice), out += "] % ", number(out, dice), out += ';';
        break;
    case 4:
        out += "label_", number(out, dice), out += ':';
        break;
    case 5:
        out += "print(\"", name(out, dice), out += ": \" + $", name(out, dice), out += ");";
        break;
    case 6:
        out += "ratio = (", name(out, dice), out += " / ", number(out, dice), out += ") * 100;";
        break;
    // Takes the one roll left, 7.
    default:
        out += "while (", name(out, dice), out += " != ", number(out, dice), out += ") {";
        out += " ", name(out, dice), out += "++; }";
        break;
    }
    out += "\r\n";
}

} // namespace

QByteArray generateScript(qsizetype bytes)
{
    QByteArray out;
    // The last line may run past the size asked for; the spare room holds it without another
    // allocation.
    out.reserve(bytes + 256);
    // A new Dice for each call starts from the same seed, so earlier calls have no effect on the
    // text.
    Dice dice;
    while (out.size() < bytes)
        line(out, dice);
    return out;
}
