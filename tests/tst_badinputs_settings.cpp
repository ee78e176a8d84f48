// SPDX-License-Identifier: GPL-3.0-or-later
// The remembered placement as a damaged settings store leaves it: a key that is no
// number, huge, negative or empty, a settings file of garbage, or one that cannot be read.
// The frame always opens with a usable size on a screen, with each bad value replaced by
// its default.
#include "services/QtSettingsStore.h"
#include "shell/WindowPlacement.h"
#include "shell/frmMain.h"
#include "tst_badinputs_support.h"
#include "Fakes.h"

#include <QDir>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace badinputs;

namespace {

const QStringList kKeys{"MainLeft", "MainTop", "MainWidth", "MainHeight"};
const QStringList kGood{"1500", "1500", "7500", "6000"}; // 100, 100, 500 x 400 pixels
const QRect kGoodRect(100, 100, 500, 400);
const QList<int> kDefaultPixels{67, 67, 433, 433}; // 1000, 1000, 6500, 6500 twips

QRect withPixel(QRect rect, int key, int value)
{
    switch (key) {
    case 0: rect.moveLeft(value); break;
    case 1: rect.moveTop(value); break;
    case 2: rect.setWidth(value); break;
    default: rect.setHeight(value); break;
    }
    return rect;
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestBadInputsSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void badKey_data();
    void badKey();
    void badFile_data();
    void badFile();
    void unreadableFile();

private:
    // Found once: a QSettings made after a test wrote the file would cache what it read.
    QString settingsFile() const { return m_settingsFile; }
    std::unique_ptr<frmMain> start();
    QTemporaryDir m_config;
    QString m_settingsFile;
    Fakes m_fakes;
};

void TestBadInputsSettings::initTestCase()
{
    QVERIFY(m_config.isValid());
    // Before the first QSettings, so the store lives in the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    m_settingsFile = QSettings(QStringLiteral("Tintpad"), QStringLiteral("Tintpad")).fileName();
    QVERIFY(m_settingsFile.startsWith(m_config.path()));
}

void TestBadInputsSettings::init()
{
    QDir(QFileInfo(settingsFile()).path()).removeRecursively();
}

std::unique_ptr<frmMain> TestBadInputsSettings::start()
{
    auto frame = std::make_unique<frmMain>(m_fakes.factory([] { return std::make_unique<QtSettingsStore>(); }));
    frame->placement().restore(*frame);
    frame->show();
    if (!QTest::qWaitForWindowExposed(frame.get()))
        return nullptr;
    return frame;
}

void TestBadInputsSettings::badKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QRect>("outer");

    const QList<QPair<const char *, QString>> defaulted{
        {"not a number", QStringLiteral("twelve")},
        {"huge", QStringLiteral("99999999999999999999")},
        {"huge exponent", QStringLiteral("1e38")},
        {"empty", QString()},
    };
    for (int key = 0; key < 4; ++key) {
        for (const auto &[what, value] : defaulted)
            QTest::newRow(qPrintable(kKeys[key] + QLatin1Char(' ') + QLatin1String(what)))
                << key << value << withPixel(kGoodRect, key, kDefaultPixels[key]);
    }
    // A negative edge is a place left of or above the screen's corner, kept while enough of
    // the frame stays on the screen; a negative size still gives a usable frame.
    QTest::newRow("MainLeft negative") << 0 << "-1500" << QRect();
    QTest::newRow("MainTop negative") << 1 << "-1500" << QRect();
    QTest::newRow("MainWidth negative") << 2 << "-7500" << QRect();
    QTest::newRow("MainHeight negative") << 3 << "-6000" << QRect();
}

void TestBadInputsSettings::badKey()
{
    QFETCH(int, key);
    QFETCH(QString, value);
    QFETCH(QRect, outer);
    {
        QSettings settings(QStringLiteral("Tintpad"), QStringLiteral("Tintpad"));
        settings.beginGroup(QStringLiteral("Settings"));
        for (int i = 0; i < 4; ++i)
            settings.setValue(kKeys[i], i == key ? value : kGood[i]);
    }
    auto frame = start();
    QVERIFY(frame);
    const QRect got = frame->frameGeometry();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Always a usable frame that can be reached on the screen.
    QVERIFY2(got.width() >= 100 && got.height() >= 50, qPrintable(describe(got)));
    const QRect shown = got.intersected(screen);
    QVERIFY2(shown.width() >= 48 && shown.height() >= 24, qPrintable(describe(got)));
    if (!outer.isNull())
        QCOMPARE(got, outer);
    if (value.startsWith(QLatin1Char('-')) && key < 2) // kept, not replaced by the default
        QVERIFY2((key == 0 ? got.left() : got.top()) < 0, qPrintable(describe(got)));
}

void TestBadInputsSettings::badFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("random bytes") << [] {
        QRandomGenerator generator(5);
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(generator.bounded(256));
        return bytes;
    }();
    QTest::newRow("NULs") << QByteArray(4096, '\0');
    QTest::newRow("broken sections and keys")
        << QByteArray("[Settings\nMainLeft\n=1500\n[]\n[Settings]\nMainTop==\nMainWidth=\"7500\nMainHeight=@Variant(\\0\\0)\n");
    QTest::newRow("a value that is a list") << QByteArray("[Settings]\nMainLeft=1, 2, 3\nMainTop=@Invalid()\n");
    QTest::newRow("a 10 MB line") << QByteArray("[Settings]\nMainLeft=") + QByteArray(10 << 20, '9') + '\n';
}

void TestBadInputsSettings::badFile()
{
    QFETCH(QByteArray, content);
    QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).path()));
    QVERIFY(writeFile(settingsFile(), content));

    auto frame = start();
    QVERIFY(frame);
    const QRect got = frame->frameGeometry();
    // Whatever survives of the file, each value is a number in reach or its default.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.contains(got) && got.width() >= 100 && got.height() >= 50, qPrintable(describe(got)));
    if (QTest::currentDataTag() != QByteArray("broken sections and keys"))
        QCOMPARE(got, QRect(67, 67, 433, 433));

    // Closing writes a placement that the next start reads back as it is.
    frame->close();
    frame.reset();
    auto again = start();
    QVERIFY(again);
    QCOMPARE(again->frameGeometry(), got);
}

void TestBadInputsSettings::unreadableFile()
{
    // A settings file only its owner may read, opened by someone else: the defaults apply.
    // Tried in a child that is not root, since root reads it anyway.
    QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).path()));
    QVERIFY(writeFile(settingsFile(), "[Settings]\nMainLeft=1500\nMainTop=1500\nMainWidth=7500\nMainHeight=6000\n"));
    QVERIFY(QFile::setPermissions(settingsFile(), QFile::WriteOwner));
    for (QString dir = QFileInfo(settingsFile()).path(); dir.startsWith(m_config.path()); dir = QFileInfo(dir).path())
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                               | QFile::ExeOther));

    QtSettingsStore store;
    WindowPlacement placement(store);
    QWidget frame;
    enum { Defaults = 1, Stored, Other };
    const int result = runWithoutRoot([&] {
        placement.restore(frame);
        const QRect asked = placement.requestedGeometry();
        if (asked == kGoodRect)
            return int(Stored);
        return asked == QRect(67, 67, 433, 433) ? int(Defaults) : int(Other);
    });
    if (result == kCannotDropRoot)
        QSKIP("running as root and cannot become another user, so file modes do not apply");
    if (result == Stored && ::geteuid() != 0)
        QSKIP("this file system ignores file modes");
    QCOMPARE(result, int(Defaults));
    QVERIFY(QFileInfo(settingsFile()).size() > 0); // never emptied by the failed read
}

QTEST_MAIN(TestBadInputsSettings)
#include "tst_badinputs_settings.moc"
