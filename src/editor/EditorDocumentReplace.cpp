// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing many matches at once: the text between and the new text are put together
// beside the editor and go in as one edit, so a Replace All costs about one pass over the
// text it covers, not an edit with its own colouring per match.
#include "editor/EditorDocument.h"

#include "editor/ScintillaCalls.h"
#include "text/Utf8.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

int EditorDocument::replaceRanges(const std::vector<std::pair<int, int>> &ranges,
                                  const QByteArray &with,
                                  const std::array<ColourValue, 256> &colourOfByte)
{
    if (ranges.empty() || sci::isReadOnly(m_editor))
        return 0;
    const int a = ranges.front().first, b = ranges.back().second;
    const size_t covered = size_t(b - a);
    QByteArray oldBytes(qsizetype(covered), Qt::Uninitialized);
    std::vector<char> oldStyles(covered);
    m_gate.forEachStyledPiece(a, b, [&](const sci::StyledPiece &piece) {
        const size_t at = size_t(piece.pos - a);
        for (int i = 0; i < piece.n; ++i) {
            oldBytes[qsizetype(at) + i] = char(piece.byte(i));
            oldStyles[at + size_t(i)] = char(piece.style(i));
        }
    });

    // The colour of each byte of the new text: that of the byte its character starts with.
    std::vector<ColourValue> colourAt(size_t(with.size()));
    {
        ColourValue colour = 0;
        for (qsizetype i = 0; i < with.size(); ++i) {
            const auto byte = static_cast<unsigned char>(with[i]);
            if (!isUtf8Continuation(byte))
                colour = colourOfByte[byte];
            colourAt[size_t(i)] = colour;
        }
    }
    std::vector<ColourValue> colours(colourAt);
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());

    // The styles of the new text for each look it replaces, handed out together so that,
    // should the styles run short, looks are merged without losing a colour.
    struct NewLooks
    {
        std::vector<char> styles;
        std::vector<ColourRun> colours; // where a style lacks the class colour
    };
    std::map<int, NewLooks> newStyles; // by the style of the first replaced byte
    for (const auto &range : ranges)
        newStyles.try_emplace(static_cast<unsigned char>(oldStyles[size_t(range.first - a)]));
    if (!with.isEmpty()) {
        QList<CharFormat> looks;
        for (const auto &entry : newStyles)
            for (const ColourValue colour : colours) {
                CharFormat f = m_styles.format(entry.first);
                f.colour = colour;
                looks.append(f);
            }
        const std::vector<int> given = m_styles.stylesFor(looks);
        size_t k = 0;
        for (auto &entry : newStyles) {
            std::vector<char> byColour(colours.size());
            for (size_t c = 0; c < colours.size(); ++c)
                byColour[c] = char(given[k++]);
            NewLooks &look = entry.second;
            look.styles.resize(size_t(with.size()));
            for (size_t i = 0; i < colourAt.size(); ++i) {
                const size_t c =
                    size_t(std::lower_bound(colours.begin(), colours.end(), colourAt[i]) -
                           colours.begin());
                look.styles[i] = byColour[c];
                // Styles ran short: the colour goes over the style, as a paste puts it.
                if (m_styles.format(static_cast<unsigned char>(byColour[c])).colour == colourAt[i])
                    continue;
                if (!look.colours.empty() &&
                    look.colours.back().start + look.colours.back().n == int(i) &&
                    look.colours.back().colour == colourAt[i])
                    ++look.colours.back().n;
                else
                    look.colours.push_back(ColourRun{int(i), 1, colourAt[i]});
            }
        }
    }

    const qsizetype size = qsizetype(covered) + qsizetype(ranges.size()) * with.size();
    QByteArray bytes;
    bytes.reserve(size);
    std::vector<char> styles;
    styles.reserve(size_t(size));
    // The colours shown over their styles in the text between the matches go with it.
    std::vector<ColourRun> oldColours, newColours;
    if (m_colours.inUse())
        m_colours.forEachRun(a, b, [&](int from, int to, std::optional<ColourValue> colour) {
            if (colour)
                oldColours.push_back(ColourRun{from - a, to - from, *colour});
        });
    size_t oldColour = 0;
    const auto keepColours = [&](int from, int to, int at) {
        while (oldColour < oldColours.size() &&
               oldColours[oldColour].start + oldColours[oldColour].n <= from)
            ++oldColour;
        for (size_t k = oldColour; k < oldColours.size() && oldColours[k].start < to; ++k) {
            const int start = std::max(from, oldColours[k].start);
            const int end = std::min(to, oldColours[k].start + oldColours[k].n);
            if (end > start)
                newColours.push_back(
                    ColourRun{at + start - from, end - start, oldColours[k].colour});
        }
    };
    int kept = a; // the first byte not yet handled
    for (const auto &range : ranges) {
        const size_t from = size_t(kept - a), to = size_t(range.first - a);
        keepColours(int(from), int(to), int(bytes.size()));
        bytes.append(oldBytes.constData() + from, qsizetype(to - from));
        styles.insert(styles.end(), oldStyles.begin() + qsizetype(from),
                      oldStyles.begin() + qsizetype(to));
        const NewLooks &look = newStyles[static_cast<unsigned char>(oldStyles[to])];
        for (ColourRun run : look.colours) {
            run.start += int(bytes.size());
            newColours.push_back(run);
        }
        bytes.append(with);
        styles.insert(styles.end(), look.styles.begin(), look.styles.end());
        kept = range.second;
    }

    insertBulk(
        [&] {
            // The looks of the text about to go are read already: undo keeps them from here.
            m_undoLooks.readAhead(a, b, oldBytes.constData(), oldStyles.data());
            sci::replaceRange(m_editor, a, b, bytes.constData(), int(bytes.size()));
            m_undoLooks.readAhead(0, 0, nullptr, nullptr);
            return a;
        },
        styles.data(), int(bytes.size()), newColours);
    m_typed.clear();
    return int(bytes.size()) - int(covered);
}
