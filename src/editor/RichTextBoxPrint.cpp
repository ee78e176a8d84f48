// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the editor's text in its colours and font.
#include "editor/RichTextBox.h"

#include "editor/EditorView.h"
#include "editor/ScintillaCalls.h"

#include <QColor>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

constexpr double kInsetInches = 0.4; // between the edge of the coloured page and the text

// Paints on the whole sheet while it lives; the printer's own mode comes back after.
class FullPage
{
public:
    explicit FullPage(QPrinter &printer)
        : m_printer(printer)
        , m_was(printer.fullPage())
    {
        m_printer.setFullPage(true);
    }
    ~FullPage() { m_printer.setFullPage(m_was); }
    FullPage(const FullPage &) = delete;
    FullPage &operator=(const FullPage &) = delete;

private:
    QPrinter &m_printer;
    bool m_was;
};

// Lays out the whole of editor's text over as many pages as it needs. Scintilla prints
// whole lines only, so a selection is printed from an editor that holds nothing else.
bool printWhole(QsciScintillaBase &editor, ColourValue background, bool withBackground,
                QPrinter &printer)
{
    // The painter covers the whole sheet, so the background reaches its edges; the text
    // keeps within the printable area (the page's margins) and an inset inside it.
    // A little past the sheet on every side: the paper's size in device pixels is rounded,
    // and what lies beyond the sheet is cut off anyway.
    const int bleed = std::max(1, printer.resolution() / 10);
    const QRect page = printer.paperRect(QPrinter::DevicePixel)
                           .toAlignedRect()
                           .adjusted(-bleed, -bleed, bleed, bleed);
    const QRect printable = printer.pageRect(QPrinter::DevicePixel).toRect();
    const FullPage fullPage(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // By default the page looks like the editor: its background, every character in its own
    // colour. Colour tables are chosen for the screen's background; light text on white
    // paper would be lost. Without the background the colours go on white paper.
    sci::setPrintLikeScreen(editor, !withBackground);

    const int length = sci::length(editor);
    const int insetX = int(kInsetInches * printer.logicalDpiX());
    const int insetY = int(kInsetInches * printer.logicalDpiY());
    const QRect area = printable.adjusted(insetX, insetY, -insetX, -insetY);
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
        return printWhole(*m_view, BackColor(), withBackground, printer);
    }
    RichTextBox selection;
    selection.setBackColor(BackColor());
    selection.insertRuns(runs(SelStart(), SelStart() + SelLength()));
    return printWhole(*selection.m_view, BackColor(), withBackground, printer);
}
