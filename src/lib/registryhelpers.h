#pragma once
// One value of a registry key read or written in one call. Readers never
// raise (empty or False, or the default); a failed write is reported on
// stderr, never raised. Booleans are stored as 0 and 1.

#include "platform/registry/registry.h"

void WriteRegString(HKEY root, const QString& key, const QString& name, const QString& value);
void WriteRegBool(HKEY root, const QString& key, const QString& name, bool value);
QString ReadRegString(HKEY root, const QString& key, const QString& name);
bool ReadRegBool(HKEY root, const QString& key, const QString& name);
bool ReadRegBoolDef(HKEY root, const QString& key, const QString& name, bool def);
