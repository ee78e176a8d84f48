// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/AccessibleTextEvents.h"

#include <Qsci/qsciscintillabase.h>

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
const QString kObjectPathPrefix = QStringLiteral("/org/a11y/atspi/accessible/");

// The last argument of every AT-SPI event: the application's root object.
struct ObjectReference
{
    QString service;
    QDBusObjectPath path;
};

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

QAccessible::UpdateHandler previousHandler = nullptr;
bool raisingOwn = false;

bool isEditorTextEvent(const QAccessibleEvent *event)
{
    const QAccessible::Event type = event->type();
    return (type == QAccessible::TextInserted || type == QAccessible::TextRemoved ||
            type == QAccessible::TextUpdated) &&
           qobject_cast<QsciScintillaBase *>(event->object());
}

qsizetype characters(const QString &text)
{
    return text.toUcs4().size();
}

} // namespace

void AccessibleTextEvents::install()
{
    static const bool installed = [] {
        qDBusRegisterMetaType<ObjectReference>();
        previousHandler = QAccessible::installUpdateHandler(&AccessibleTextEvents::handle);
        return true;
    }();
    Q_UNUSED(installed);
}

void AccessibleTextEvents::raise(QAccessibleEvent &event)
{
    raisingOwn = true;
    QAccessible::updateAccessibility(&event);
    raisingOwn = false;
}

void AccessibleTextEvents::handle(QAccessibleEvent *event)
{
    if (isEditorTextEvent(event)) {
        // QScintilla's own come while the editor's are on their way: the bus hears one of each.
        if (!raisingOwn && QDBusConnection(kBusConnection).isConnected())
            return;
        if (raisingOwn && send(*event))
            return;
    }
    forward(event);
}

void AccessibleTextEvents::forward(QAccessibleEvent *event)
{
    if (previousHandler) {
        previousHandler(event);
        return;
    }
    // Out of the way for the one event, so Qt hands it to its own bridge.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&AccessibleTextEvents::handle);
}

bool AccessibleTextEvents::send(QAccessibleEvent &event)
{
    QDBusConnection bus(kBusConnection);
    if (!bus.isConnected())
        return false;
    QAccessibleInterface *accessible = event.accessibleInterface();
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
        message << kind << offset << int(characters(text))
                << QVariant::fromValue(QDBusVariant(text)) << QVariant::fromValue(root);
        bus.send(message);
    };
    if (!removed.isEmpty())
        signal(QStringLiteral("delete"), removed);
    if (!inserted.isEmpty())
        signal(QStringLiteral("insert"), inserted);
    return true;
}
