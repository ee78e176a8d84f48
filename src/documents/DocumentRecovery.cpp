// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentRecovery.h"

#include "documents/RecoveryFolder.h"
#include "documents/frmDocument.h"
#include "editor/RichTextBox.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThreadPool>

#include <algorithm>
#include <array>

namespace {
// A journal of more than this (and of more than a 64th of its base) is folded into a new
// base when typing pauses; past the reader's limit it is folded in at once.
constexpr qint64 kSmallJournal = 64 << 10;
constexpr qint64 kFullJournal = RecoveryFile::kLargestJournal / 2;

quint64 newId()
{
    return QRandomGenerator::global()->generate64() | 1;
}
} // namespace

DocumentRecovery::DocumentRecovery(frmDocument &document, RecoveryFolder &folder, int number)
    : QObject(&document)
    , m_document(&document)
    , m_folder(folder)
    , m_number(number)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    m_sync.setSingleShot(true);
    m_sync.setInterval(kSyncMs);
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    m_slices.setInterval(0);
    connect(&m_pause, &QTimer::timeout, this, &DocumentRecovery::paused);
    connect(&m_sync, &QTimer::timeout, this, &DocumentRecovery::sync);
    connect(&m_retry, &QTimer::timeout, this, &DocumentRecovery::paused);
    connect(&m_slices, &QTimer::timeout, this, &DocumentRecovery::copySlice);
    connect(&m_folder, &RecoveryFolder::written, this, &DocumentRecovery::baseWritten);
    connect(&m_journal, &RecoveryJournal::appended, this, &DocumentRecovery::appended);
    document.rtfText()->setChangeObserver(
        [this](const EditorDocument::Change &change) { changed(change); });
    connect(document.rtfText(), &RichTextBox::aboutToSave, this, [this] { keepNow(); });
    connect(&document, &frmDocument::modifiedChanged, this, &DocumentRecovery::modifiedChanged);
    connect(&document, &frmDocument::closed, this, [this] {
        stop();
        m_folder.remove(m_number);
    });
}

RecoveryRecord DocumentRecovery::recordOf(const frmDocument &document)
{
    const RichTextBox &editor = *document.rtfText();
    RecoveryRecord record;
    record.caption = document.caption();
    record.encoding = editor.fileEncoding().kind();
    record.fromMarkup = editor.loadedFromMarkup();
    record.formats = editor.styleFormats();
    record.bytes.reserve(editor.byteLength());
    record.styles.reserve(editor.byteLength());
    editor.copyStyledBytes(0, editor.byteLength(), record.bytes, record.styles);
    return record;
}

bool DocumentRecovery::waitForWorkers(QDeadlineTimer deadline)
{
    const auto left = [&] {
        return deadline.isForever() ? -1 : int(std::max<qint64>(deadline.remainingTime(), 0));
    };
    // Bases first: an append goes only into the file of the base it follows.
    const bool bases = QThreadPool::globalInstance()->waitForDone(left());
    return RecoveryJournal::waitForAll(left()) && bases;
}

DocumentRecovery::Meta DocumentRecovery::metaNow() const
{
    const RichTextBox &editor = *m_document->rtfText();
    return Meta{m_document->caption(), editor.fileEncoding().kind(), editor.loadedFromMarkup()};
}

bool DocumentRecovery::modified() const
{
    return m_document && m_document->isModified();
}

bool DocumentRecovery::upToDate() const
{
    return m_phase == Phase::Idle && m_base != 0 && !m_changesLost && m_changes.isEmpty() &&
           !m_sync.isActive() && !m_failing;
}

// Told before an insertion or removal, after a change of looks alone.
void DocumentRecovery::changed(const EditorDocument::Change &change)
{
    using C = EditorDocument::Change;
    const auto note = [&](RecoveryChanges &changes, bool &lost) {
        switch (change.kind) {
        case C::Insert:
            changes.inserted(change.position, change.length);
            break;
        case C::Remove:
            changes.removed(change.position, change.length);
            break;
        case C::Looks:
            changes.restyled(change.position, change.length);
            break;
        case C::Whole:
            lost = true;
            changes.clear();
            break;
        }
    };
    if (m_base != 0 && !m_changesLost)
        note(m_changes, m_changesLost);
    if (m_phase == Phase::Writing && !m_newLost) {
        note(m_newChanges, m_newLost);
    } else if (m_phase == Phase::Copying) {
        // Only the part copied so far needs the edit: the rest is copied as it is by then.
        const qint64 end = qint64(change.position) + change.length;
        switch (change.kind) {
        case C::Insert:
            if (change.position < m_copied) {
                m_newChanges.inserted(change.position, change.length);
                m_copied += change.length;
            }
            break;
        case C::Remove:
            if (end <= m_copied) {
                m_newChanges.removed(change.position, change.length);
                m_copied -= change.length;
            } else if (change.position < m_copied) {
                startBase(); // across the end of the copy: start it again
            }
            break;
        case C::Looks:
            if (change.position < m_copied)
                m_newChanges.restyled(change.position, std::min(end, m_copied) - change.position);
            break;
        case C::Whole:
            startBase();
            break;
        }
    }
    if (!m_sync.isActive())
        m_sync.start();
    m_pause.start();
}

void DocumentRecovery::modifiedChanged(bool modified)
{
    if (modified) {
        if (m_base == 0 && m_phase == Phase::Idle)
            startBase();
        return;
    }
    // Saved, or undone back to the file: nothing to recover.
    stop();
    m_folder.remove(m_number);
}

void DocumentRecovery::stop()
{
    m_pause.stop();
    m_sync.stop();
    m_slices.stop();
    m_retry.stop();
    m_phase = Phase::Idle;
    m_record = RecoveryRecord();
    m_newChanges.clear();
    m_base = 0;
    m_changes.clear();
    m_changesLost = false;
    m_journalBytes = 0;
}

void DocumentRecovery::paused()
{
    if (!modified())
        return;
    const bool journalLong = m_journalBytes > std::max(kSmallJournal, m_baseBytes / 64);
    if (m_base == 0 || m_changesLost || journalLong || metaNow() != m_baseMeta) {
        if (m_phase == Phase::Idle)
            startBase();
        return;
    }
    sync();
}

// The edits since the last sync go to the journal, or, when it cannot take them, a new
// base is started.
void DocumentRecovery::sync()
{
    m_sync.stop();
    if (!modified() || m_base == 0)
        return;
    if (m_changesLost || metaNow() != m_baseMeta || m_changes.coveredBytes() > kLargestEdits ||
        m_journalBytes > kFullJournal) {
        m_changesLost = true;
        m_changes.clear();
        if (m_phase == Phase::Idle)
            startBase();
        return;
    }
    if (m_changes.isEmpty())
        return;
    const QList<CharFormat> looks = m_document->rtfText()->styleFormats();
    QByteArray entries;
    for (const RecoveryChanges::Span &span : m_changes.spans())
        entries += RecoveryFile::entry(m_base, editOf(span, looks));
    m_changes.clear();
    m_journalBytes += entries.size();
    m_journal.append(m_folder.fileFor(m_number), m_base, std::move(entries));
}

RecoveryEdit DocumentRecovery::editOf(const RecoveryChanges::Span &span,
                                      const QList<CharFormat> &looks) const
{
    RecoveryEdit edit;
    edit.position = span.start;
    edit.removed = span.oldLength;
    QByteArray styles;
    m_document->rtfText()->copyStyledBytes(int(span.start), int(span.end - span.start), edit.bytes,
                                           styles);
    // Only the looks the edit uses, numbered afresh: the editor's numbers change hands.
    std::array<int, 256> local;
    local.fill(-1);
    edit.styles.resize(styles.size());
    for (qsizetype i = 0; i < styles.size(); ++i) {
        const auto style = static_cast<unsigned char>(styles[i]);
        if (local[style] < 0) {
            local[style] = int(edit.formats.size());
            edit.formats << (style < looks.size() ? looks.at(style) : CharFormat());
        }
        edit.styles[i] = char(local[style]);
    }
    return edit;
}

void DocumentRecovery::copySoon()
{
    if (modified())
        startBase();
}

void DocumentRecovery::startBase()
{
    if (!modified())
        return;
    m_pause.stop();
    m_retry.stop();
    m_phase = Phase::Copying;
    m_copied = 0;
    m_record = RecoveryRecord();
    m_newChanges.clear();
    m_newLost = false;
    const RichTextBox &editor = *m_document->rtfText();
    // Room for what is typed meanwhile too: growing a huge copy would stall the window.
    const qsizetype room = editor.byteLength() + editor.byteLength() / 16 + (1 << 20);
    m_record.bytes.reserve(room);
    m_record.styles.reserve(room);
    m_slices.start();
}

void DocumentRecovery::copySlice()
{
    if (!m_document) {
        stop();
        return;
    }
    const RichTextBox &editor = *m_document->rtfText();
    QElapsedTimer clock;
    clock.start();
    do {
        // m_copied counts in the text as it is now, which edits to the copied part moved.
        const qsizetype before = m_record.bytes.size();
        editor.copyStyledBytes(int(m_copied), kSliceBytes, m_record.bytes, m_record.styles);
        m_copied += m_record.bytes.size() - before;
    } while (m_copied < editor.byteLength() && clock.elapsed() < kSliceMs);
    if (m_copied < editor.byteLength())
        return;
    m_slices.stop();
    const Meta meta = metaNow();
    m_record.caption = meta.caption;
    m_record.encoding = meta.encoding;
    m_record.fromMarkup = meta.fromMarkup;
    m_record.formats = editor.styleFormats();
    m_newId = newId();
    m_record.id = m_newId;
    m_phase = Phase::Writing;
    m_folder.write(m_number, std::move(m_record));
    m_record = RecoveryRecord();
    emit handedOver();
}

void DocumentRecovery::baseWritten(int document, bool ok, const QString &error)
{
    if (document != m_number || m_phase != Phase::Writing)
        return;
    m_phase = Phase::Idle;
    if (!ok) {
        // The old file stays as it was, its journal still taking edits.
        m_failing = true;
        emit failed(error);
        m_retry.start();
        return;
    }
    m_base = m_newId;
    m_baseMeta = metaNow();
    m_baseBytes = m_document ? m_document->rtfText()->byteLength() : 0;
    m_journalBytes = 0;
    m_changes = m_newChanges;
    m_changesLost = m_newLost;
    m_newChanges.clear();
    if (std::exchange(m_failing, false))
        emit kept();
    sync();
}

void DocumentRecovery::appended(quint64 id, bool written, const QString &error)
{
    // Only a new base ends a failure: until then the file lacks edits or is an old copy.
    if (id != m_base || written || error.isEmpty())
        return;
    // Those edits are not on disk: only a new base holds them now.
    m_failing = true;
    emit failed(error);
    m_changesLost = true;
    m_changes.clear();
    if (m_phase == Phase::Idle)
        m_retry.start();
}

bool DocumentRecovery::writeNow()
{
    if (m_phase == Phase::Writing)
        QThreadPool::globalInstance()->waitForDone(); // that base must not land after this one
    stop();
    m_journal.waitForDone();
    if (!modified())
        return true;
    RecoveryRecord record = recordOf(*m_document);
    record.id = newId();
    if (!m_folder.writeNow(m_number, record)) {
        m_failing = true;
        emit failed(QStringLiteral("its recovery file could not be written."));
        m_retry.start();
        return false;
    }
    if (std::exchange(m_failing, false))
        emit kept();
    m_base = record.id;
    m_baseMeta = metaNow();
    m_baseBytes = record.bytes.size();
    return true;
}

bool DocumentRecovery::keepNow()
{
    if (!modified())
        return true;
    if (m_phase != Phase::Idle || m_base == 0 || m_changesLost || m_failing ||
        metaNow() != m_baseMeta)
        return writeNow();
    sync();
    if (m_journal.waitForDone())
        return true;
    return writeNow();
}
