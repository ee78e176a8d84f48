// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeakMemory.h"

#include "BenchCases.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <cstdio>

namespace {

// Measures the peak memory of opening one script. The parent runs this executable again as a
// child, which loads the file and prints its peak before and after the load as one line; the
// parent waits for the exit and parses that line. Sizes come from /proc/self/status, whose kB
// figures are turned into bytes.
qint64 peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

} // namespace

int runPeakChild(const QString &path)
{
    loadColourTable();
    frmDocument document;
    document.resize(1000, 700);
    // The high-water mark never falls during the load, so it is read once the empty document
    // exists and again after loading.
    const qint64 before = peakResidentBytes();
    if (!loadScript(document, path))
        return 2;
    const qint64 after = peakResidentBytes();
    std::printf("peak %lld %lld\n", static_cast<long long>(before), static_cast<long long>(after));
    return 0;
}

PeakMemory measurePeakInChild(const QString &path)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak"), path});
    PeakMemory result;
    // -1 waits without a time limit. The exit code means something only after a normal exit, so a
    // crash is tested first.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0)
        qFatal("the memory child for %s failed", qPrintable(path));
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    // Output of another shape leaves both fields at -1.
    if (words.size() == 3 && words[0] == "peak") {
        result.beforeLoad = words[1].toLongLong();
        result.afterLoad = words[2].toLongLong();
    }
    return result;
}

qint64 procStatusBytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong() *
                   1024;
    return -1;
}
