// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/AccessibleName.h"

#include <QAccessible>
#include <QEvent>
#include <QWidget>

namespace {

// A title as Qt shows it while unmodified: "[*]" marks where the mark goes, "[*][*]" is the
// text "[*]".
QString withoutModifiedMark(const QString &title)
{
    // Marks are taken in pairs from the left: "a[*]b[*][*]" gives "ab[*]", and three in a row give
    // one "[*]", the odd one being dropped.
    static const QString mark = QStringLiteral("[*]");
    QString out;
    for (qsizetype i = 0; i < title.size();) {
        if (QStringView(title).sliced(i).startsWith(mark)) {
            i += mark.size();
            if (QStringView(title).sliced(i).startsWith(mark)) {
                out += mark;
                i += mark.size();
            }
            continue;
        }
        out += title.at(i++);
    }
    return out;
}

} // namespace

// The filter on the editor stays and reports a change of parent; the second one moves to whichever
// widget is the parent.
AccessibleName::AccessibleName(QWidget &editor, QObject &named)
    : m_editor(editor)
    , m_named(named)
{
    m_editor.installEventFilter(this);
    watchParent();
}

QString AccessibleName::of(const QWidget &editor)
{
    for (const QWidget *w = editor.parentWidget(); w; w = w->parentWidget()) {
        // The window itself is still asked before the loop stops, but not its owner, whose title
        // belongs to something else.
        if (!w->windowTitle().isEmpty())
            return withoutModifiedMark(w->windowTitle());
        if (w->isWindow())
            break;
    }
    return QString();
}

void AccessibleName::watchParent()
{
    // A parent that has been destroyed leaves the QPointer null, so there is nothing to take the
    // filter off.
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = m_editor.parentWidget();
    if (m_watched)
        m_watched->installEventFilter(this);
}

bool AccessibleName::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends ParentChange after the move, so watchParent() already finds the new parent.
    if (watched == &m_editor && event->type() == QEvent::ParentChange)
        watchParent();
    else if (watched == m_watched && event->type() == QEvent::WindowTitleChange &&
             QAccessible::isActive()) {
        QAccessibleEvent named(&m_named, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    // The filter just listens; true would keep the event from the widget.
    return false;
}
