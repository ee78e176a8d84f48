// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/FileLoad.h"

#include "editor/EditorDocument.h"
#include "editor/RichTextBox.h"
#include "editor/ScintillaCalls.h"
#include "richtext/RtfReader.h"
#include "text/ContentHash.h"
#include "text/FileRecord.h"
#include "text/TextFileIo.h"
#include "text/TextLoader.h"
#include "text/TextSink.h"

#include <QBuffer>
#include <QFile>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

// Scintilla counts positions in int; room beyond that is refused before it is asked for.
constexpr qint64 kMostBytes = INT_MAX - (1 << 20);

QString tooLarge()
{
    return QStringLiteral("It is too large for the editor, which holds at most 2 GB of text.");
}

// The editor's document as the loader's sink: it only makes room and appends.
class DocumentSink : public TextSink
{
public:
    explicit DocumentSink(EditorDocument &document)
        : m_document(document)
    {
    }
    bool restart(qint64 room) override
    {
        m_document.clearText();
        return reserve(room);
    }
    bool reserve(qint64 room) override
    {
        if (room > kMostBytes)
            return false;
        m_document.reserve(room);
        return true;
    }
    void append(QByteArrayView utf8) override
    {
        if (m_failed || qint64(m_document.length()) + utf8.size() > kMostBytes) {
            m_failed = true;
            return;
        }
        m_document.appendBytes(utf8.data(), utf8.size());
    }
    QString errorString() const override { return tooLarge(); }
    bool failed() const { return m_failed; }

private:
    EditorDocument &m_document;
    bool m_failed = false;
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

// ---- reading on a worker thread ------------------------------------------------------------

// What the worker and the load share. The worker alone touches the loader it fills; the
// load hands it a new one (made on the main thread, where the view lives) when the file
// is read again in another encoding.
struct SharedReading
{
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> cancelled{false};
    std::atomic<qint64> bytesDone{0};
    ILoader *loader = nullptr;
    ILoader *fresh = nullptr;
    bool wantsLoader = false;
    bool finished = false;
    // Set before finished.
    bool ok = false;
    TextEncoding encoding;
    bool binary = false;
    bool lineBreaksChange = false;
    QString error;
    FileRecord record;

    void cancel()
    {
        std::lock_guard lock(mutex);
        cancelled = true;
        changed.notify_all();
    }
};

QString outOfMemory()
{
    return QStringLiteral("There is not enough memory to hold it.");
}

// A document no view shows as the loader's sink. Scintilla makes its own room as the text
// grows: asking for it up front would zero-fill it on the main thread.
class LoaderSink : public TextSink
{
public:
    explicit LoaderSink(SharedReading &reading)
        : m_reading(reading)
    {
    }
    bool restart(qint64 room) override
    {
        if (room > kMostBytes)
            return false;
        if (m_held == 0)
            return true;
        // Text already appended cannot be taken out: a new document replaces the old.
        ILoader *old = nullptr;
        {
            std::unique_lock lock(m_reading.mutex);
            m_reading.wantsLoader = true;
            m_reading.changed.wait(lock, [this] { return m_reading.fresh || m_reading.cancelled; });
            m_reading.wantsLoader = false;
            if (m_reading.cancelled)
                return false;
            old = std::exchange(m_reading.loader, std::exchange(m_reading.fresh, nullptr));
        }
        old->Release();
        m_held = 0;
        return true;
    }
    bool reserve(qint64 room) override { return room <= kMostBytes; }
    void append(QByteArrayView utf8) override
    {
        if (m_failed || m_reading.cancelled)
            return;
        if (m_held + utf8.size() > kMostBytes) {
            m_failed = true;
            return;
        }
        if (m_reading.loader->AddData(utf8.data(), utf8.size()) != 0) {
            m_failed = m_noMemory = true;
            return;
        }
        m_held += utf8.size();
    }
    QString errorString() const override { return m_noMemory ? outOfMemory() : tooLarge(); }
    bool failed() const { return m_failed; }

private:
    SharedReading &m_reading;
    qint64 m_held = 0; // bytes in the current document
    bool m_failed = false;
    bool m_noMemory = false;
};

void readOnWorker(const std::shared_ptr<SharedReading> &reading, const QString &path)
{
    SharedReading &r = *reading;
    QFile file(path);
    QString error;
    bool ok = false;
    TextEncoding encoding;
    bool binary = false, lineBreaksChange = false;
    FileRecord record;
    if (openRegularFile(file, &error)) {
        const FileStamp before = FileStamp::ofHandle(file.handle());
        LoaderSink sink(r);
        TextLoader loader(file, sink);
        TextLoader::State state = TextLoader::Reading;
        while (!r.cancelled && !sink.failed() && (state = loader.step()) == TextLoader::Reading)
            r.bytesDone = loader.bytesDone();
        ok = state == TextLoader::Done && !sink.failed() && !r.cancelled;
        if (!ok)
            error = sink.failed() || state != TextLoader::Failed ? sink.errorString()
                                                                 : loader.errorString();
        encoding = loader.encoding();
        binary = loader.looksBinary();
        lineBreaksChange = loader.saveChangesFile();
        if (ok)
            record = recordOfRead(file, path, before, loader.contentHash());
    }
    ILoader *dropped[2] = {nullptr, nullptr};
    {
        std::lock_guard lock(r.mutex);
        if (!ok) {
            dropped[0] = std::exchange(r.loader, nullptr);
            dropped[1] = std::exchange(r.fresh, nullptr);
        }
        r.ok = ok;
        r.error = error;
        r.encoding = encoding;
        r.binary = binary;
        r.lineBreaksChange = lineBreaksChange;
        r.record = record;
    }
    // Freed here, not on the main thread; the memory goes back to the system rather than
    // staying with this thread's heap.
    if (dropped[0] || dropped[1]) {
        for (ILoader *loader : dropped)
            if (loader)
                loader->Release();
        malloc_trim(0);
    }
    std::lock_guard lock(r.mutex);
    r.finished = true;
    r.changed.notify_all();
}

} // namespace

struct FileLoad::Work
{
    explicit Work(RichTextBox &e)
        : editor(e)
        , sink(*e.m_document)
    {
    }

    RichTextBox &editor;
    QString path;
    QFile file;
    FileStamp before;  // the file as its reading began
    QByteArray markup; // a file that begins as RTF, read whole
    QBuffer buffer;
    DocumentSink sink;
    std::optional<TextLoader> loader;
    bool replacing = false; // the document's content is being replaced
    State state = Reading;
    QString error;
    bool rtf = false;
    // Plain text read on a worker thread into a document no view shows.
    std::shared_ptr<SharedReading> reading;
    std::thread worker;

    // Reads markup whole: true when that ended the load.
    bool readMarkup();
    State stepHere();
    State poll();
    void stopWorker();
};

bool FileLoad::Work::readMarkup()
{
    // Markup is parsed whole; what is not RTF after all loads as plain text.
    rtf = false;
    markup = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        state = Failed;
        return true;
    }
    if (editor.loadRtf(markup)) {
        state = Done;
        editor.m_lastFile = recordOfRead(file, path, before, ContentHash::of(markup));
        editor.m_wrapNavigation.linesPending();
        return true;
    }
    buffer.setBuffer(&markup);
    buffer.open(QIODevice::ReadOnly);
    return false;
}

FileLoad::FileLoad(RichTextBox &editor, const QString &path)
    : m_work(std::make_unique<Work>(editor))
{
    Work &w = *m_work;
    w.path = path;
    w.file.setFileName(path);
    if (!openRegularFile(w.file, &w.error)) {
        w.state = Failed;
        return;
    }
    w.before = FileStamp::ofHandle(w.file.handle());
    if (w.file.size() > kMostBytes) {
        w.error = tooLarge();
        w.state = Failed;
        return;
    }
    w.rtf = RtfReader::isRtf(QByteArrayView(w.file.peek(5)));
}

FileLoad::~FileLoad()
{
    cancel();
}

FileLoad::State FileLoad::step()
{
    Work &w = *m_work;
    if (w.state != Reading)
        return w.state;
    if (w.rtf && w.readMarkup())
        return w.state;
    // Markup that was not RTF is in memory already: read here.
    if (w.loader || w.buffer.isOpen())
        return w.stepHere();
    if (!w.reading) {
        EditorDocument &document = *w.editor.m_document;
        document.beginReplace();
        w.replacing = true;
        w.reading = std::make_shared<SharedReading>();
        w.reading->loader = document.newLoader();
        w.worker = std::thread(readOnWorker, w.reading, w.path);
    }
    return w.poll();
}

FileLoad::State FileLoad::Work::poll()
{
    using namespace std::chrono_literals;
    SharedReading &r = *reading;
    std::unique_lock lock(r.mutex);
    // Waits a little, so that a caller stepping in a loop does not spin.
    r.changed.wait_for(lock, 5ms, [&r] { return r.finished || (r.wantsLoader && !r.fresh); });
    if (r.wantsLoader && !r.fresh) {
        lock.unlock();
        ILoader *fresh = editor.m_document->newLoader();
        lock.lock();
        r.fresh = fresh;
        r.changed.notify_all();
        return state;
    }
    if (!r.finished)
        return state;
    lock.unlock();
    worker.join();
    EditorDocument &document = *editor.m_document;
    replacing = false;
    if (!r.ok) {
        error = r.error;
        state = Failed;
        document.endReplace(false);
    } else {
        document.showLoaded(std::exchange(r.loader, nullptr));
        state = Done;
        document.endReplace(true);
        document.loadedPlain(r.encoding, r.binary, r.lineBreaksChange);
        editor.m_lastFile = r.record;
        // Every line of the new text waits for Scintilla's wrap.
        editor.m_wrapNavigation.linesPending();
    }
    reading.reset();
    return state;
}

void FileLoad::Work::stopWorker()
{
    if (!reading)
        return;
    // The worker stops after the piece it is appending and frees what it read on its own
    // time: a huge document takes a while to free.
    reading->cancel();
    worker.detach();
    reading.reset();
}

FileLoad::State FileLoad::Work::stepHere()
{
    if (state != Reading)
        return state;
    if (rtf && readMarkup())
        return state;
    if (!loader) {
        QIODevice &source = buffer.isOpen() ? static_cast<QIODevice &>(buffer) : file;
        editor.m_document->beginReplace();
        replacing = true;
        loader.emplace(source, sink);
    }
    TextLoader::State read = loader->step();
    if (read == TextLoader::Reading && sink.failed())
        read = TextLoader::Failed;
    if (read == TextLoader::Reading)
        return state;
    EditorDocument &document = *editor.m_document;
    replacing = false;
    if (read == TextLoader::Failed) {
        error = sink.failed() ? tooLarge() : loader->errorString();
        state = Failed;
        document.endReplace(false);
    } else {
        state = Done;
        document.endReplace(true);
        document.loadedPlain(loader->encoding(), loader->looksBinary(), loader->saveChangesFile());
        // Markup that was not RTF was read whole, as it was when the reading began.
        editor.m_lastFile = recordOfRead(
            file, path, before, buffer.isOpen() ? ContentHash::of(markup) : loader->contentHash());
        // Every line of the new text waits for Scintilla's wrap.
        editor.m_wrapNavigation.linesPending();
    }
    return state;
}

FileLoad::State FileLoad::run()
{
    while (m_work->stepHere() == Reading) {
    }
    return state();
}

void FileLoad::cancel()
{
    Work &w = *m_work;
    if (w.state != Reading)
        return;
    w.stopWorker();
    if (w.replacing)
        w.editor.m_document->endReplace(false);
    w.replacing = false;
    w.error = QStringLiteral("The load was cancelled.");
    w.state = Failed;
}

void FileLoad::forget()
{
    m_work->stopWorker();
    m_work->replacing = false;
    m_work->state = Failed;
}

FileLoad::State FileLoad::state() const
{
    return m_work->state;
}
QString FileLoad::errorString() const
{
    return m_work->error;
}
qint64 FileLoad::bytesDone() const
{
    if (m_work->reading)
        return m_work->reading->bytesDone;
    return m_work->loader ? m_work->loader->bytesDone() : 0;
}
qint64 FileLoad::bytesTotal() const
{
    return m_work->file.size();
}
