// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/FileReading.h"

#include "editor/ScintillaCalls.h"
#include "richtext/RtfReader.h"
#include "text/ContentHash.h"
#include "text/TextLoader.h"
#include "text/TextSink.h"

#include <QBuffer>
#include <QFile>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

// What the worker and this thread share. The worker alone touches the loader it fills
// until it has finished.
struct FileReading::Shared
{
    std::mutex mutex;
    std::condition_variable changed;
    bool cancelled = false;
    std::atomic<qint64> bytesDone{0};
    bool wantsLoader = false;
    ILoader *fresh = nullptr;
    bool finished = false;
    Outcome outcome;        // the worker's until finished
    QByteArray firstScreen; // new first lines, not yet taken

    bool isCancelled()
    {
        std::lock_guard lock(mutex);
        return cancelled;
    }
    // On the worker: a new document from this thread, or none when cancelled meanwhile.
    ILoader *askForLoader()
    {
        std::unique_lock lock(mutex);
        wantsLoader = true;
        changed.notify_all();
        changed.wait(lock, [this] { return fresh || cancelled; });
        wantsLoader = false;
        return std::exchange(fresh, nullptr);
    }
};

namespace {

QString outOfMemory()
{
    return QStringLiteral("There is not enough memory to hold it.");
}

// The one sink of a load: a document no view shows, asked for when the first text comes.
// Scintilla makes its own room as the text grows: asking for it up front would zero-fill
// it on the thread that makes the document.
class LoaderSink : public TextSink
{
public:
    explicit LoaderSink(FileReading::Shared &shared)
        : m_shared(shared)
    {
    }
    ~LoaderSink() override
    {
        if (m_loader)
            m_loader->Release();
    }
    bool restart(qint64 room) override
    {
        if (room > FileReading::kMostBytes)
            return false;
        // Text already appended cannot be taken out: a new document replaces the old.
        if (m_loader)
            std::exchange(m_loader, nullptr)->Release();
        m_held = 0;
        m_first.clear();
        m_firstTold = false;
        std::lock_guard lock(m_shared.mutex);
        m_shared.firstScreen.clear(); // read in the wrong encoding
        return true;
    }
    bool reserve(qint64 room) override { return room <= FileReading::kMostBytes; }
    void append(QByteArrayView utf8) override
    {
        if (m_failed)
            return;
        if (m_held + utf8.size() > FileReading::kMostBytes) {
            m_failed = true;
            return;
        }
        if (!m_loader && !(m_loader = m_shared.askForLoader())) {
            m_failed = true; // cancelled
            return;
        }
        if (m_loader->AddData(utf8.data(), utf8.size()) != 0) {
            m_failed = m_noMemory = true;
            return;
        }
        m_held += utf8.size();
        if (!m_firstTold) {
            m_first.append(utf8.first(
                std::min<qsizetype>(utf8.size(), FileReading::kFirstScreenBytes - m_first.size())));
            if (m_first.size() >= FileReading::kFirstScreenBytes)
                tellFirstScreen();
        }
    }
    // The first lines as they are: whole lines, or all of a text shorter than a screen.
    void tellFirstScreen()
    {
        if (m_firstTold)
            return;
        m_firstTold = true;
        if (m_first.size() >= FileReading::kFirstScreenBytes) {
            const qsizetype lineEnd = m_first.lastIndexOf("\r\n");
            m_first.truncate(lineEnd < 0 ? m_first.size() : lineEnd + 2);
        }
        std::lock_guard lock(m_shared.mutex);
        m_shared.firstScreen = std::move(m_first);
        m_first.clear();
    }
    QString errorString() const override
    {
        return m_noMemory ? outOfMemory() : FileReading::tooLarge();
    }
    bool failed() const { return m_failed; }
    ILoader *take() { return std::exchange(m_loader, nullptr); }

private:
    FileReading::Shared &m_shared;
    ILoader *m_loader = nullptr;
    qint64 m_held = 0;  // bytes in the current document
    QByteArray m_first; // the first lines of this reading
    bool m_firstTold = false;
    bool m_failed = false;
    bool m_noMemory = false;
};

// The file as it was when its reading began, the hash of what was read, and whether the
// file changed under the reading (it grew, was written or was replaced meanwhile).
FileRecord recordOfRead(const QFile &file, const QString &path, const FileStamp &before,
                        quint64 hash)
{
    FileRecord record(before, hash);
    const FileStamp after = FileStamp::ofHandle(file.handle());
    const FileStamp named = FileStamp::ofPath(path);
    record.setChangedWhileRead(after.size != before.size || after.modifiedNs != before.modifiedNs ||
                               !named.sameFile(before));
    return record;
}

// Gives the hash of what was read.
quint64 readPlain(QIODevice &source, FileReading::Shared &shared, FileReading::Outcome &out)
{
    LoaderSink sink(shared);
    TextLoader loader(source, sink);
    TextLoader::State state = TextLoader::Reading;
    while (!sink.failed() && !shared.isCancelled() &&
           (state = loader.step()) == TextLoader::Reading)
        shared.bytesDone = loader.bytesDone();
    out.ok = state == TextLoader::Done && !sink.failed();
    if (out.ok)
        sink.tellFirstScreen();
    if (!out.ok)
        out.error = sink.failed() || state != TextLoader::Failed ? sink.errorString()
                                                                 : loader.errorString();
    out.encoding = loader.encoding();
    out.notText = loader.looksBinary();
    out.lineBreaksChange = loader.saveChangesFile();
    if (out.ok)
        out.loader = sink.take();
    return loader.contentHash();
}

// Markup a piece at a time, so that a cancel is heard; the pieces together are what one
// pass gives.
constexpr qsizetype kMarkupPieceUnits = 1 << 20;

std::optional<StyledText> parseMarkup(const QByteArray &markup, const CharFormat &base,
                                      FileReading::Shared &shared)
{
    StyledText whole;
    bool cancelled = false;
    RtfReader::read(QByteArrayView(markup), base, kMarkupPieceUnits,
                    [&](const StyledText &piece, qsizetype consumed) {
                        const qsizetype at = whole.text.size();
                        whole.text += piece.text;
                        for (const StyledSpan &span : piece.spans)
                            if (whole.spans.empty() || whole.spans.back().format != span.format)
                                whole.spans.push_back(StyledSpan{at + span.start, span.format});
                        whole.formats = piece.formats;
                        shared.bytesDone = consumed;
                        cancelled = shared.isCancelled();
                        return !cancelled;
                    });
    if (cancelled)
        return std::nullopt;
    return whole;
}

FileReading::Outcome readFile(QFile &file, const QString &path, const CharFormat &base,
                              FileReading::Shared &shared)
{
    FileReading::Outcome out;
    const FileStamp before = FileStamp::ofHandle(file.handle());
    if (!RtfReader::isRtf(QByteArrayView(file.peek(5)))) {
        const quint64 hash = readPlain(file, shared, out);
        if (out.ok)
            out.record = recordOfRead(file, path, before, hash);
        return out;
    }
    // Markup is parsed whole; what is not RTF after all reads as plain text.
    QByteArray markup = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        out.error = file.errorString();
        return out;
    }
    if (RtfReader::isRtf(QByteArrayView(markup))) {
        out.markup = parseMarkup(markup, base, shared);
        out.ok = out.markup.has_value();
    } else {
        QBuffer buffer(&markup);
        buffer.open(QIODevice::ReadOnly);
        readPlain(buffer, shared, out);
    }
    if (out.ok)
        out.record = recordOfRead(file, path, before, ContentHash::of(markup));
    return out;
}

// From this size on, memory freed on the worker is worth giving back to the system.
constexpr qint64 kTrimFromBytes = 8 << 20;

void work(const std::shared_ptr<FileReading::Shared> &shared, const std::unique_ptr<QFile> &file,
          const QString &path, const CharFormat &base)
{
    FileReading::Outcome out = readFile(*file, path, base, *shared);
    // A failed or cancelled reading freed its document here, markup its bytes; a plain
    // reading that went through keeps the free memory of the main thread's heap for the
    // view's own growth once it is shown.
    const bool freed = file->size() >= kTrimFromBytes && (!out.ok || out.markup.has_value());
    file->close();
    ILoader *dropped = nullptr;
    {
        std::lock_guard lock(shared->mutex);
        // Cancelled, the reading is nobody's: it goes here. Otherwise this thread takes it.
        if (shared->cancelled) {
            dropped = std::exchange(out.loader, nullptr);
            out.markup.reset();
        } else {
            shared->outcome = std::move(out);
        }
        shared->finished = true;
        shared->changed.notify_all();
    }
    // Freed here, not on this thread; the memory goes back to the system rather than
    // staying with this thread's heap.
    if (dropped)
        dropped->Release();
    if (dropped || freed)
        malloc_trim(0);
}

} // namespace

QString FileReading::tooLarge()
{
    return QStringLiteral("It is too large for the editor, which holds at most 2 GB of text.");
}

FileReading::FileReading(std::unique_ptr<QFile> file, const QString &path, const CharFormat &base,
                         std::function<ILoader *()> newLoader)
    : m_shared(std::make_shared<Shared>())
    , m_newLoader(std::move(newLoader))
{
    // Read and closed on the worker, which has no event loop.
    file->moveToThread(nullptr);
    std::thread([shared = m_shared, file = std::move(file), path, base] {
        work(shared, file, path, base);
    }).detach();
}

FileReading::~FileReading()
{
    ILoader *unshown = nullptr;
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->finished)
            unshown = std::exchange(m_shared->outcome.loader, nullptr);
        m_shared->cancelled = true;
        m_shared->changed.notify_all();
    }
    if (unshown)
        unshown->Release();
}

bool FileReading::poll()
{
    using namespace std::chrono_literals;
    Shared &s = *m_shared;
    std::unique_lock lock(s.mutex);
    // Waits a little, so that a caller stepping in a loop does not spin.
    s.changed.wait_for(lock, 5ms, [&s] { return s.finished || (s.wantsLoader && !s.fresh); });
    if (s.wantsLoader && !s.fresh) {
        lock.unlock();
        ILoader *fresh = m_newLoader();
        lock.lock();
        s.fresh = fresh;
        s.changed.notify_all();
    }
    return s.finished;
}

QByteArray FileReading::takeFirstScreen()
{
    std::lock_guard lock(m_shared->mutex);
    return std::exchange(m_shared->firstScreen, QByteArray());
}

FileReading::Outcome FileReading::take()
{
    std::lock_guard lock(m_shared->mutex);
    Outcome taken = std::move(m_shared->outcome);
    m_shared->outcome.loader = nullptr;
    return taken;
}

qint64 FileReading::bytesDone() const
{
    return m_shared->bytesDone;
}
