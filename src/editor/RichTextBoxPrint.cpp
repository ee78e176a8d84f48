// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the editor's text in its colours and font.
#include "editor/RichTextBox.h"

#include <QColor>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

constexpr double kInsetInches = 0.4; // between the edge of the coloured page and the text

// Lays out the whole of editor's text over as many pages as it needs. Scintilla prints
// whole lines only, so a selection is printed from an editor that holds nothing else.
bool printWhole(QsciScintillaBase &editor, ColourValue background, bool withBackground,
                QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // By default the page looks like the editor: its background, every character in its own
    // colour. Colour tables are chosen for the screen's background; light text on white
    // paper would be lost. Without the background the colours go on white paper.
    sci::setPrintLikeScreen(editor, !withBackground);

    const int length = sci::length(editor);
    const QRect page(0, 0, printer.width(), printer.height());
    const int insetX = int(kInsetInches * printer.logicalDpiX());
    const int insetY = int(kInsetInches * printer.logicalDpiY());
    const QRect area = page.adjusted(insetX, insetY, -insetX, -insetY);
    const QColor paper = withBackground
                             ? QColor(redOf(background), greenOf(background), blueOf(background))
                             : QColor(Qt::white);
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    bool firstPage = true;
    for (int copy = 0; copy < copies; ++copy) {
        int position = 0;
        do {
            if (!firstPage && !printer.newPage())
                return false;
            firstPage = false;
            painter.fillRect(page, paper);
            const int next = sci::formatRange(editor, &painter, area, position, length);
            if (next <= position)
                break; // nothing more fits: do not loop on one page for ever
            position = next;
        } while (position < length);
    }
    return painter.end();
}

} // namespace

bool RichTextBox::SelPrint(QPrinter &printer, bool withBackground)
{
    if (SelLength() == 0) {
        m_document->settleStyles(0, m_document->length());
        return printWhole(*this, BackColor(), withBackground, printer);
    }
    RichTextBox selection;
    selection.setBackColor(BackColor());
    selection.insertRuns(runs(SelStart(), SelStart() + SelLength()));
    return printWhole(selection, BackColor(), withBackground, printer);
}
