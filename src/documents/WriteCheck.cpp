// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/WriteCheck.h"

#include "documents/DocumentHost.h"
#include "documents/frmDocument.h"
#include "services/MessageBox.h"
#include "text/FileRecord.h"

#include <QFileInfo>
#include <QList>

namespace {

// Both names lead to one file: the same path, or the same file through links.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo one(a), other(b);
    if (one.absoluteFilePath() == other.absoluteFilePath())
        return true;
    const QString canonical = one.canonicalFilePath();
    return !canonical.isEmpty() && canonical == other.canonicalFilePath();
}

// What the disk holds at target against what document last read or wrote there; Same
// when the document knows nothing of that file.
FileRecord::Disk diskFor(const frmDocument &document, const QString &target, FileStamp *seen)
{
    if (!document.namesFile() || !document.fileRecord().isSet() ||
        !sameFile(document.caption(), target))
        return FileRecord::Disk::Same;
    return document.fileRecord().compare(target, seen);
}

} // namespace

namespace WriteCheck {

QString changedQuestion(const QString &target)
{
    return QStringLiteral("%1 was changed by another program after you opened it. "
                          "Save anyway and replace the other changes?")
        .arg(QFileInfo(target).fileName());
}

QString goneQuestion(const QString &target)
{
    return QStringLiteral("%1 is no longer there: it was deleted or moved away after you "
                          "opened it. Save it again?")
        .arg(QFileInfo(target).fileName());
}

Answer beforeWrite(DocumentHost &host, frmDocument &document, const QString &target)
{
    // This document's own record first; for a file another document holds, its record.
    FileStamp seen;
    frmDocument *asked = &document;
    FileRecord::Disk disk = diskFor(document, target, &seen);
    // Another document's file that is gone is no one's work to write over.
    if (disk == FileRecord::Disk::Same)
        for (frmDocument *other : host.documents())
            if (other != &document) {
                asked = other;
                disk = diskFor(*other, target, &seen);
                if (disk == FileRecord::Disk::Gone)
                    disk = FileRecord::Disk::Same;
                if (disk != FileRecord::Disk::Same)
                    break;
            }
    if (disk == FileRecord::Disk::Same)
        return Answer::Write;
    using B = MessageBox::Button;
    const bool gone = disk == FileRecord::Disk::Gone;
    const B write = gone ? B::SaveAgain : B::SaveAnyway;
    const B answer = host.messageBox().choose(gone ? goneQuestion(target) : changedQuestion(target),
                                              {write, B::SaveAs, B::Cancel}, B::Cancel);
    // Asked about, this change is not told again when the frame is next active.
    asked->setChangeTold(seen);
    if (answer == write)
        return Answer::Write;
    return answer == B::SaveAs ? Answer::OtherName : Answer::Stop;
}

} // namespace WriteCheck
