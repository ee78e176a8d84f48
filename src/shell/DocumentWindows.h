// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>

class QMdiArea;
class QMdiSubWindow;
class QString;
class QWidget;
class frmDocument;

// The document windows in the frame's area: which one is active, the list in the order
// they were made, the number the next new one is called by, where a new one goes, and the
// keys that close the active one and go from one to the next.
class DocumentWindows : public QObject
{
    Q_OBJECT

public:
    DocumentWindows(QMdiArea &area, QObject *parent);

    // The document a window of the area holds, or null.
    static frmDocument *documentOf(QMdiSubWindow *window);
    // The active document, or null. The current window stays known while another
    // application has the focus.
    frmDocument *active() const;
    // The open documents, in the order they were made.
    QList<frmDocument *> documents() const;
    // The number the last new document was called by.
    int count() const { return m_count; }

    // A new empty document called "Document N", not yet in a window.
    frmDocument *create();
    // Puts a document into a window of its own, placed below and right of the one before,
    // shown and active.
    void show(frmDocument &document);
    // A recovered document came back under this caption: a later new one is numbered past it.
    void captionTaken(const QString &caption);

    // Ctrl+F4 closes the active document, Ctrl+F6 and Ctrl+Tab go to the next one, with
    // Shift to the one before: keys of the frame's whole window.
    void addKeys(QWidget &frame);

private:
    void place(QMdiSubWindow *window);
    // A document's own menu keeps showing its keys but leaves them to the frame: the same
    // key on every document window would be ambiguous, and none would act.
    static void leaveKeysToFrame(QMdiSubWindow *window);

    QMdiArea &m_area;
    int m_count = 0;
};
