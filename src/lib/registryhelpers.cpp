/*
 * Reads and writes single registry values through QSettings, opening the key anew for each access.
 * Writers funnel into writeValue, which prints failures to stderr; readers turn a failure into an
 * empty string or False. Booleans go out as numbers, and readBool accepts just numbers coming
 * back.
 */
#include "lib/registryhelpers.h"

#include <cstdio>
#include <optional>

namespace {

void writeValue(HKEY root, const QString& key, const QString& name, const QVariant& value)
{
    try {
        TRegistryKey k = OpenRegistryKey(root, key);
        k.settings->setValue(k.valueKey(name), value);
        // setValue may leave the value in a cache; sync pushes it out, so status() has to be asked
        // afterwards to see a write error.
        k.settings->sync();
        if (k.settings->status() != QSettings::NoError)
            std::fprintf(stderr, "Registrierungswert \"%s\\%s\" konnte nicht geschrieben werden (%s)\n",
                         key.toLocal8Bit().constData(), name.toLocal8Bit().constData(),
                         k.settings->fileName().toLocal8Bit().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Registrierungswert \"%s\\%s\" konnte nicht geschrieben werden: %s\n",
                     key.toLocal8Bit().constData(), name.toLocal8Bit().constData(), e.what());
    }
}

// The stored Boolean, nullopt when the value is missing or no number.
std::optional<bool> readBool(HKEY root, const QString& key, const QString& name)
{
    try {
        TRegistryKey k = OpenRegistryKey(root, key);
        const QVariant v = k.settings->value(k.valueKey(name));
        if (!v.isValid())
            return std::nullopt;
        bool ok = false;
        // Going through text accepts both a number and its spelling: 1 and " 1 " are true, 0 is
        // false, and the word true gives nullopt.
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return n != 0;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

void WriteRegString(HKEY root, const QString& key, const QString& name, const QString& value)
{
    writeValue(root, key, name, value);
}

void WriteRegBool(HKEY root, const QString& key, const QString& name, bool value)
{
    // Passed as int, because a bool QVariant would read back as the text true, which readBool
    // rejects.
    writeValue(root, key, name, value ? 1 : 0);
}

QString ReadRegString(HKEY root, const QString& key, const QString& name)
{
    try {
        TRegistryKey k = OpenRegistryKey(root, key);
        const QVariant v = k.settings->value(k.valueKey(name));
        return v.isValid() ? v.toString() : QString();
    } catch (...) {
        return QString();
    }
}

bool ReadRegBool(HKEY root, const QString& key, const QString& name)
{
    return readBool(root, key, name).value_or(false);
}

bool ReadRegBoolDef(HKEY root, const QString& key, const QString& name, bool def)
{
    try {
        TRegistryKey k = OpenRegistryKey(root, key);
        // The default stands in for an absent value alone: one that exists but is no number gives
        // False, as does a key that fails to open.
        if (!k.settings->contains(k.valueKey(name)))
            return def;
    } catch (...) {
        return false;
    }
    return readBool(root, key, name).value_or(false);
}
