#include "platform/registry/registry.h"

#include <QStringList>

QString TRegistryKey::valueKey(const QString& name) const
{
    const QString wanted = group.isEmpty() ? name : group + u'/' + name;
    // Registry names ignore case: a value stored as "LastFile" is the one
    // asked for as "LASTFILE", and writing it again keeps its stored name.
    if (settings && !settings->contains(wanted)) {
        const QStringList keys = settings->allKeys();
        for (const QString& k : keys)
            if (k.compare(wanted, Qt::CaseInsensitive) == 0)
                return k;
    }
    return wanted;
}

TRegistryKey OpenRegistryKey(HKEY root, const QString& keyPath)
{
    QStringList parts = QString(keyPath).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(QStringLiteral("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    const QString organisation = parts.value(0, QStringLiteral("Corvane"));
    const QString application = parts.value(1, organisation);
    TRegistryKey key;
    key.group = parts.mid(2).join(u'/');
    key.settings = std::make_unique<QSettings>(
        QSettings::NativeFormat, root == HKEY::HKEY_LOCAL_MACHINE ? QSettings::SystemScope : QSettings::UserScope,
        organisation, application);
    return key;
}
