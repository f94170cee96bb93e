#pragma once
// Registry keys on QSettings in native format: "Software\Corvane\Orvilex\Sub"
// under the current user is organisation "Corvane", application "Orvilex",
// group "Sub" (~/.config/Corvane/Orvilex.conf); HKEY_LOCAL_MACHINE is the
// system scope. Key and value names below the application ignore case, as
// registry names do.

#include <QSettings>
#include <QString>
#include <memory>

enum class HKEY { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };
inline constexpr HKEY HKEY_CURRENT_USER = HKEY::HKEY_CURRENT_USER;
inline constexpr HKEY HKEY_LOCAL_MACHINE = HKEY::HKEY_LOCAL_MACHINE;

struct TRegistryKey {
    std::unique_ptr<QSettings> settings;
    QString group; // "Sub/Sub2" below the application, empty for its root
    // The settings key of a value name in this key; an existing value whose
    // name differs only in case is that value.
    QString valueKey(const QString& name) const;
};

// Opens the key (nothing is created until a value is written).
TRegistryKey OpenRegistryKey(HKEY root, const QString& keyPath);
