#pragma once
// A well's last sampling date (AQX_MSStamm.LetzteBeprobung) and last level
// date (LetzteMessung) only move forward. Every writer, the imports' record
// operations and the post-import date update alike, goes through this one
// statement: the field takes the new date when it is empty or holds an
// earlier one; a later stored date stays. A date of 1.0 or less (no date)
// changes nothing.

#include "platform/rtl/sysutils.h"

#include <QString>

enum class TWellLastDate { Sampling, Level };

// The update statement in the dialect of the format; empty when the date is
// no date (nothing to write).
QString WellLastDateSql(const QString& format, TWellLastDate field, int wellID, TDateTime date);
