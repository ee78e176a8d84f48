// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/FileDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

// Filters the target's drag and drop events and reports the local files dropped on it through
// filesDropped. Drag and drop use the same localFiles() test, so a drag is accepted here only if
// it carries a file the drop could deliver; the rest goes on to the target.
FileDrop::FileDrop(QWidget *target) : QObject(target)
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

QStringList FileDrop::localFiles(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    }
    return paths;
}

bool FileDrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so the one cast fits both cases.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (localFiles(drag->mimeData()).isEmpty())
            return false;
        // Files are only ever copied: a Move would have the source delete them.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = localFiles(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Runs from the event loop after this handler has returned. The paths are copied because
        // the drop's data may be gone by then.
        QTimer::singleShot(0, this, [this, paths] { emit filesDropped(paths); });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
