// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

// Takes files dropped on a window from a file manager (a list of local file addresses).
// Drops on a child that takes drops itself, such as an editor, stay with that child.
class FileDrop : public QObject
{
    Q_OBJECT

public:
    explicit FileDrop(QWidget *target);

    // The local files a drop carries, in order; addresses of anything else are left out.
    static QStringList localFiles(const QMimeData *data);

signals:
    // Sent once the drop itself has been answered, so the dragging program is not kept
    // waiting while the files open.
    void filesDropped(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
