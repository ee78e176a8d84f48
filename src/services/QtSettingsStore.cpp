// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/QtSettingsStore.h"

#include <QSettings>

namespace {
const QString kOrganisation = QStringLiteral("Tintpad");
}

QString QtSettingsStore::GetSetting(const QString &appName, const QString &section,
                                    const QString &key, const QString &defaultValue)
{
    QSettings settings(kOrganisation, appName);
    settings.beginGroup(section);
    const QVariant value = settings.value(key);
    // A value that is not text (a list written by hand into the file) reads as absent.
    if (!value.isValid() || !value.canConvert<QString>())
        return defaultValue;
    return value.toString();
}

void QtSettingsStore::SaveSetting(const QString &appName, const QString &section,
                                  const QString &key, const QString &value)
{
    QSettings settings(kOrganisation, appName);
    settings.beginGroup(section);
    settings.setValue(key, value);
}
