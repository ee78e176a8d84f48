// SPDX-License-Identifier: GPL-3.0-or-later
// A shown frame over fakes, and what its document windows show, for the tests of the frame.
#pragma once

#include "Fakes.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <memory>

namespace frametest {

// The document windows of an area, in the order they were made.
inline QList<QMdiSubWindow *> windowsOf(const QMdiArea *area)
{
    return area->subWindowList(QMdiArea::CreationOrder);
}

// Each document's caption as its window shows it, in the order they were made.
inline QStringList captions(const QMdiArea *area)
{
    QStringList list;
    for (QMdiSubWindow *window : windowsOf(area))
        list << qobject_cast<frmDocument *>(window->widget())->shownCaption();
    return list;
}

inline RichTextBox *editorOf(const QMdiSubWindow *window)
{
    return qobject_cast<frmDocument *>(window->widget())->rtfText();
}

// Inherited by a test class (after QObject): a frame made and shown by open(), gone with
// close().
class FrameFixture
{
public:
    // Exposed for what is drawn and placed; Active for keys, which go to the active window
    // and there to the focused editor of the last document.
    enum class Show { Exposed, Active };

    // A new frame of this size with count new documents. False when it never showed.
    bool open(int count, Show show = Show::Exposed, QSize size = QSize(800, 600))
    {
        frame = std::make_unique<frmMain>(fakes.factory());
        frame->resize(size);
        frame->show();
        if (show == Show::Active) {
            QApplication::setActiveWindow(frame.get());
            if (!QTest::qWaitForWindowActive(frame.get()))
                return false;
        } else if (!QTest::qWaitForWindowExposed(frame.get())) {
            return false;
        }
        for (int i = 0; i < count; ++i)
            frame->CreateDocumentWindow();
        if (show == Show::Active && count > 0)
            editorOf(windows().last())->setFocus();
        return true;
    }
    void close()
    {
        frame.reset();
        fakes.messages.clear();
    }
    QList<QMdiSubWindow *> windows() const { return windowsOf(frame->mdiArea()); }

    Fakes fakes;
    std::unique_ptr<frmMain> frame;
};

} // namespace frametest
