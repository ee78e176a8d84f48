// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/StyledTextCodec.h"

#include "editor/EditorDocument.h"
#include "editor/ScintillaCalls.h"
#include "editor/StyleGate.h"
#include "editor/StyleTable.h"
#include "richtext/StyledText.h"
#include "text/Utf8.h"

#include <algorithm>
#include <optional>

StyledTextCodec::StyledTextCodec(const QsciScintillaBase &editor, StyleTable &styles,
                                 StyleGate &gate, ColourIndicator &colours)
    : m_editor(editor)
    , m_styles(styles)
    , m_gate(gate)
    , m_colours(colours)
{
}

QList<CharFormat> StyledTextCodec::looks() const
{
    QList<CharFormat> looks(m_styles.formats().begin(), m_styles.formats().end());
    looks += m_colours.extraLooks();
    return looks;
}

StyledText StyledTextCodec::styledText(int start, int end)
{
    StyledText out = styledBytes(start, std::max(start, end));
    out.formats = looks();
    return out;
}

StyledText StyledTextCodec::styledBytes(int start, int end)
{
    StyledText out;
    if (end <= start)
        return out;
    m_gate.settle(start, end);
    out.text = EditorDocument::decode(sci::rangePointer(m_editor, start, end - start), end - start);

    // Where a range shows a colour over its style, the look is the style's in that colour.
    struct Shown
    {
        int end;
        std::optional<ColourValue> colour;
    };
    std::vector<Shown> shown;
    m_colours.forEachRun(start, end, [&](int, int b, std::optional<ColourValue> colour) {
        shown.push_back(Shown{b, colour});
    });
    size_t run = 0;

    // A character's look is that of its first byte; positions count UTF-16 code units.
    qsizetype units = 0;
    int last = -1;
    m_gate.forEachStyledPiece(start, end, [&](const sci::StyledPiece &piece) {
        for (int i = 0; i < piece.n; ++i) {
            const unsigned char byte = piece.byte(i);
            if (isUtf8Continuation(byte))
                continue;
            int look = piece.style(i);
            while (run + 1 < shown.size() && shown[run].end <= piece.pos + i)
                ++run;
            if (run < shown.size() && shown[run].colour)
                look = m_colours.lookOf(look, *shown[run].colour, m_styles.format(look),
                                        StyleTable::kStyleCount);
            if (look != last) {
                out.spans.push_back(StyledSpan{units, look});
                last = look;
            }
            units += qsizetype(utf16UnitsOf(byte));
        }
    });
    // Should the bytes not be the UTF-8 they are meant to be, keep every span inside the text.
    while (!out.spans.empty() && out.spans.back().start >= out.text.size())
        out.spans.pop_back();
    return out;
}

void StyledTextCodec::encode(const StyledText &original, std::vector<int> &styleOf,
                             QByteArray *bytes, std::vector<char> *styles,
                             std::vector<ColourRun> *colours)
{
    colours->clear();
    const StyledText content = original.withCrLf();
    *bytes = content.text.toUtf8();
    // Each byte takes the style of the span its character falls in, counted in UTF-16
    // code units: one for each lead byte, two for a character beyond 16 bits.
    styles->resize(size_t(bytes->size()));
    // The styles of all the looks the spans use, handed out together so that, should the
    // styles run short, the looks are merged without losing a colour.
    styleOf.resize(size_t(content.formats.size()), -1);
    {
        std::vector<bool> wanted(size_t(content.formats.size()), false);
        for (const StyledSpan &s : content.spans)
            wanted[size_t(s.format)] = styleOf[size_t(s.format)] < 0;
        QList<CharFormat> looks;
        for (size_t f = 0; f < wanted.size(); ++f)
            if (wanted[f])
                looks.append(content.formats[qsizetype(f)]);
        if (!looks.isEmpty()) {
            const std::vector<int> given = m_styles.stylesFor(looks);
            for (size_t f = 0, k = 0; f < wanted.size(); ++f)
                if (wanted[f])
                    styleOf[f] = given[k++];
        }
    }
    size_t span = 0;
    qsizetype units = 0;
    char style = 0;
    // The colour the current span shows over its style, when the style lacks it.
    std::optional<ColourValue> own;
    int ownFrom = 0;
    const qsizetype n = bytes->size();
    const char *in = bytes->constData();
    char *out = styles->data();
    const auto endOwn = [&](qsizetype at) {
        if (own && at > ownFrom) {
            if (!colours->empty() && colours->back().start + colours->back().n == ownFrom &&
                colours->back().colour == *own)
                colours->back().n += int(at) - ownFrom;
            else
                colours->push_back(ColourRun{ownFrom, int(at) - ownFrom, *own});
        }
        own.reset();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(in[i]);
        if (!isUtf8Continuation(byte)) {
            bool changed = false;
            int format = -1;
            while (span < content.spans.size() && content.spans[span].start <= units) {
                format = content.spans[span].format;
                style = char(styleOf[size_t(format)]);
                ++span;
                changed = true;
            }
            if (changed) {
                endOwn(i);
                const ColourValue wanted = content.formats[format].colour;
                if (m_styles.format(static_cast<unsigned char>(style)).colour != wanted) {
                    own = wanted;
                    ownFrom = int(i);
                }
            }
            units += qsizetype(utf16UnitsOf(byte));
        }
        out[i] = style;
    }
    endOwn(n);
}

QList<CharFormat> StyledTextCodec::looksFor(int start, int end)
{
    const int firstLook = StyleTable::kStyleCount;
    m_colours.forEachRun(start, end, [&](int a, int b, std::optional<ColourValue> colour) {
        if (!colour)
            return;
        m_gate.forEachStyledPiece(a, b, [&](const sci::StyledPiece &piece) {
            for (int i = 0; i < piece.n; ++i)
                m_colours.lookOf(piece.style(i), *colour, m_styles.format(piece.style(i)),
                                 firstLook);
        });
    });
    return looks();
}
