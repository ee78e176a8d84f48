// SPDX-License-Identifier: GPL-3.0-or-later
// The document as bytes and styles, copied out and put back whole.
#include "editor/RichTextBox.h"

#include "editor/EditorView.h"
#include "editor/ScintillaCalls.h"
#include "editor/EditorSizes.h"

#include <algorithm>

// Appends to bytes and styles in step: the styles go in at the offset where bytes ended, so both
// arrays must have the same length on entry. The range is cut at the document's end, so from 90
// and n 20 in a document of 100 bytes add 10; an empty range or a negative n adds nothing.
void RichTextBox::copyStyledBytes(int from, int n, QByteArray &bytes, QByteArray &styles) const
{
    const int end = std::min(m_document->length(), from + std::max(0, n));
    if (from >= end)
        return;
    const qsizetype at = bytes.size();
    bytes.append(sci::rangePointer(*m_view, from, end - from), end - from);
    styles.resize(at + (end - from));
    m_document->copyStyles(from, end, styles.data() + at);
}

QList<CharFormat> RichTextBox::styleFormats() const
{
    const std::vector<CharFormat> &formats = m_document->styles().formats();
    return QList<CharFormat>(formats.begin(), formats.end());
}

void RichTextBox::setStyledBytes(const QByteArray &bytes, const QByteArray &styles, const QList<CharFormat> &formats)
{
    // The style numbers of another editor: give each look used a style of this one.
    std::array<bool, 256> used{};
    for (char style : styles)
        used[size_t(static_cast<unsigned char>(style))] = true;
    // looks and from run in parallel: if styles 3 and 7 are used and stylesFor answers 12 and 5,
    // map turns 3 into 12 and 7 into 5. A used style with no entry in formats stays 0 in map.
    QList<CharFormat> looks;
    std::vector<int> from;
    for (int style = 0; style < 256; ++style)
        if (used[size_t(style)] && style < formats.size()) {
            looks << formats.at(style);
            from.push_back(style);
        }
    const std::vector<int> given = m_document->styles().stylesFor(looks);
    std::array<char, 256> map{};
    for (size_t i = 0; i < from.size() && i < given.size(); ++i)
        map[size_t(from[i])] = char(given[i]);
    // The shorter array sets the length, and the insertion below goes no further than this.
    QByteArray mapped(std::min(bytes.size(), styles.size()), Qt::Uninitialized);
    for (qsizetype i = 0; i < mapped.size(); ++i)
        mapped[i] = map[size_t(static_cast<unsigned char>(styles[i]))];

    m_document->content().replace([&] {
        m_document->content().reserve(bytes.size() + (1 << 20));
        for (qsizetype pos = 0; pos < mapped.size(); pos += sizes::kPiece) {
            const int n = int(std::min<qsizetype>(sizes::kPiece, mapped.size() - pos));
            m_document->insertStyled(int(pos), bytes.constData() + pos, n, mapped.constData() + pos);
        }
        return true;
    });
    m_fromMarkup = false;
}
