// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/DocumentWindows.h"

#include "documents/frmDocument.h"
#include "shell/DocumentNumbering.h"
#include "shell/ToolbarIcons.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>

namespace {
// Names new documents, gives each a window in the area and tells which are open or active. The
// area's own window list is the only record of open documents; just the last number used is kept
// here. A document comes from create() and gets its window from show(), which also places it and
// takes its menu's keys out of play in favour of those addKeys() puts on the frame.
constexpr int kSmallestFirstWidth = 240; // pixels
constexpr int kSmallestFirstHeight = 160;
} // namespace

DocumentWindows::DocumentWindows(QMdiArea &area, QObject *parent)
    : QObject(parent)
    , m_area(area)
{
}

frmDocument *DocumentWindows::documentOf(QMdiSubWindow *window)
{
    return window ? qobject_cast<frmDocument *>(window->widget()) : nullptr;
}

frmDocument *DocumentWindows::active() const
{
    return documentOf(m_area.currentSubWindow());
}

QList<frmDocument *> DocumentWindows::documents() const
{
    QList<frmDocument *> result;
    // Creation order has to be asked for, since the other orders change as windows are activated.
    // Windows holding another kind of widget are passed over.
    for (QMdiSubWindow *window : m_area.subWindowList(QMdiArea::CreationOrder))
        if (frmDocument *document = documentOf(window))
            result << document;
    return result;
}

frmDocument *DocumentWindows::create()
{
    m_count = nextDocumentNumber(m_count);
    // Made without a parent: it is the caller's until show() puts it into a window, which then
    // owns it.
    auto *document = new frmDocument;
    document->setCaption(QStringLiteral("Document %1").arg(m_count));
    return document;
}

void DocumentWindows::show(frmDocument &document)
{
    QMdiSubWindow *window = m_area.addSubWindow(&document);
    window->setWindowIcon(ToolbarIcons::icon(QStringLiteral("New")));
    // The window must already be in the area, as place() counts it in the list and takes one off.
    place(window);
    leaveKeysToFrame(window);
    window->show();
    m_area.setActiveSubWindow(window);
}

void DocumentWindows::captionTaken(const QString &caption)
{
    // The count only goes up: at 2, "Document 7" raises it to 7 and the next new one is 8. Other
    // captions give 0 and change nothing.
    m_count = std::max(m_count, documentNumberOf(caption));
}

void DocumentWindows::place(QMdiSubWindow *window)
{
    // Three quarters of the area, each new window one title bar further down and right
    // than the one before, starting over at the corner before it would leave the area.
    const QSize space = m_area.viewport()->size();
    const QSize size(std::max(space.width() * 3 / 4, kSmallestFirstWidth),
                     std::max(space.height() * 3 / 4, kSmallestFirstHeight));
    // At least 1, since the next statement divides by it.
    const int step =
        std::max(1, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    // In an area of 1000 by 800 a window is 750 by 600, leaving 200 at the tighter side; with a
    // step of 24 that gives 200 / 24 + 1 = 9 places, the last at 192. An area smaller than the
    // window gives one place, the corner.
    const int steps = std::max(
        1, std::min(space.width() - size.width(), space.height() - size.height()) / step + 1);
    const int k = int(m_area.subWindowList().size() - 1) % steps;
    window->setGeometry(QRect(QPoint(k * step, k * step), size));
}

void DocumentWindows::leaveKeysToFrame(QMdiSubWindow *window)
{
    if (QMenu *menu = window->systemMenu()) {
        // With this context a key acts only while the menu itself has the focus, so it no longer
        // competes with the frame's.
        for (QAction *action : menu->actions())
            action->setShortcutContext(Qt::WidgetShortcut);
    }
}

void DocumentWindows::addKeys(QWidget &frame)
{
    const auto add = [this, &frame](QList<QKeySequence> keys, auto handler) {
        auto *action = new QAction(&frame);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        frame.addAction(action);
    };
    add({QKeySequence(Qt::CTRL | Qt::Key_F4)}, [this] {
        if (QMdiSubWindow *window = m_area.currentSubWindow())
            window->close();
    });
    add({QKeySequence(Qt::CTRL | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_Tab)},
        [this] { m_area.activateNextSubWindow(); });
    // Shift+Tab commonly arrives as Backtab, so both spellings are listed.
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)},
        [this] { m_area.activatePreviousSubWindow(); });
}
