// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/AccessibleTextEvents.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

// The connection Qt's bridge opens to the accessibility bus, by the name it gives it.
const QString kBusConnection = QStringLiteral("a11y");
// An object's path is this prefix and its QAccessible unique id; the application's is the prefix
// and "root".
const QString kObjectPathPrefix = QStringLiteral("/org/a11y/atspi/accessible/");

// The last argument of every AT-SPI event: the application's root object.
struct ObjectReference
{
    QString service;
    QDBusObjectPath path;
};

// Goes out as a D-Bus structure of a string and an object path; operator>> must read the two in
// the same order.
QDBusArgument &operator<<(QDBusArgument &argument, const ObjectReference &reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ObjectReference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(ObjectReference)

namespace {

// Not null means muted. previousHandler cannot tell, as it is null too when no handler was
// installed before.
QObject *mutedEditor = nullptr;
QAccessible::UpdateHandler previousHandler = nullptr;

qsizetype characters(const QString &text)
{
    return text.toUcs4().size();
}

} // namespace

void AccessibleTextEvents::raise(QAccessibleEvent &event)
{
    // An event that send() took must not go to Qt as well, or it would be told twice.
    if (!send(event))
        QAccessible::updateAccessibility(&event);
}

void AccessibleTextEvents::muteInserts(QObject *editor)
{
    // A second call without this would get handle() itself back as the previous handler, and
    // handle() would then call itself without end.
    if (mutedEditor)
        unmute();
    mutedEditor = editor;
    previousHandler = QAccessible::installUpdateHandler(&AccessibleTextEvents::handle);
}

void AccessibleTextEvents::unmute()
{
    if (!mutedEditor)
        return;
    mutedEditor = nullptr;
    QAccessible::installUpdateHandler(previousHandler);
    previousHandler = nullptr;
}

void AccessibleTextEvents::handle(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::TextInserted && event->object() == mutedEditor)
        return;
    // Anything else goes on as if the editor were not in the way.
    const QAccessible::UpdateHandler previous = previousHandler;
    // This handler steps aside while the event is passed on: with no previous handler,
    // updateAccessibility would call the installed one, which is handle() again.
    QAccessible::installUpdateHandler(previous);
    if (previous)
        previous(event);
    else
        QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&AccessibleTextEvents::handle);
}

bool AccessibleTextEvents::send(QAccessibleEvent &event)
{
    // Looks up a connection by name and does not open one, so it is unconnected if the bridge made
    // none.
    QDBusConnection bus(kBusConnection);
    if (!bus.isConnected())
        return false;
    // Qt must know how to write the structure before a message that carries one is sent.
    static const bool registered = [] {
        qDBusRegisterMetaType<ObjectReference>();
        return true;
    }();
    Q_UNUSED(registered);
    QAccessibleInterface *accessible = event.accessibleInterface();
    // Returning false hands the event to Qt unchanged.
    if (!accessible || !accessible->textInterface())
        return false;
    QString removed, inserted;
    int offset = 0;
    if (event.type() == QAccessible::TextInserted) {
        const auto &insert = static_cast<const QAccessibleTextInsertEvent &>(event);
        inserted = insert.textInserted();
        offset = insert.changePosition();
    } else if (event.type() == QAccessible::TextRemoved) {
        const auto &remove = static_cast<const QAccessibleTextRemoveEvent &>(event);
        removed = remove.textRemoved();
        offset = remove.changePosition();
    } else {
        // Every other type is read as an update, so callers must pass only insert, remove or
        // update events.
        const auto &update = static_cast<const QAccessibleTextUpdateEvent &>(event);
        removed = update.textRemoved();
        inserted = update.textInserted();
        offset = update.changePosition();
    }
    const QString path = kObjectPathPrefix + QString::number(QAccessible::uniqueId(accessible));
    const ObjectReference root{bus.baseService(),
                               QDBusObjectPath(kObjectPathPrefix + QStringLiteral("root"))};
    const auto signal = [&](const QString &kind, const QString &text) {
        QDBusMessage message = QDBusMessage::createSignal(
            path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("TextChanged"));
        // QDBusVariant makes the text travel as a D-Bus variant; a bare string would change the
        // signal's signature.
        message << kind << offset << int(characters(text))
                << QVariant::fromValue(QDBusVariant(text)) << QVariant::fromValue(root);
        bus.send(message);
    };
    // The removal goes first, as both share one offset: "ab" replaced by "xyz" at 5 is told as a
    // delete at 5 of length 2, then an insert at 5 of length 3.
    if (!removed.isEmpty())
        signal(QStringLiteral("delete"), removed);
    if (!inserted.isEmpty())
        signal(QStringLiteral("insert"), inserted);
    // Also true when both texts are empty: nothing is sent, and Qt is not asked either.
    return true;
}
