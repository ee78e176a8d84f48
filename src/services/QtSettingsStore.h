// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/SettingsStore.h"

// The per-user settings store over QSettings: organisation "Tintpad", the application
// name as given, one group per section (an INI file under the user's config folder).
class QtSettingsStore : public SettingsStore
{
public:
    QString GetSetting(const QString &appName, const QString &section, const QString &key,
                       const QString &defaultValue) override;
    void SaveSetting(const QString &appName, const QString &section, const QString &key,
                     const QString &value) override;
};
