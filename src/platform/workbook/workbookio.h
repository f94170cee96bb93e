#pragma once
// The file formats behind TXlsWorkbook: reading .xls (BIFF, through freexl
// in a helper process)
// and .xlsx (zip through minizip, XML through QXmlStreamReader), writing
// .xlsx (libxlsxwriter). Each raises EInOutError with a German message that
// names displayName.

#include "platform/workbook/xlssheet.h"

#include <QString>
#include <memory>
#include <vector>

namespace workbookio {

using TSheetList = std::vector<std::unique_ptr<TXlsSheet>>;

// .xls is read by the helper program orvilex-xlsread in a process of its own
// (beside the executable, or where ORVILEX_XLSREAD points): its crash, a
// time-out or its error becomes the German error for that file.
TSheetList ReadBiff(const QString& path, const QString& displayName);
// The time the helper gets for one file (default 60 s).
void SetBiffReadTimeout(int milliseconds);
// The freexl reader itself; linked only into the helper.
TSheetList ReadBiffInProcess(const QString& path, const QString& displayName);

// The cell grid as the helper hands it over (values and types; no formatting).
QByteArray EncodeSheetGrid(const TSheetList& sheets);
TSheetList DecodeSheetGrid(const QByteArray& bytes, const QString& displayName);
TSheetList ReadXlsx(const QString& path, const QString& displayName);
void WriteXlsx(const QString& path, const QString& displayName, const TSheetList& sheets);

// The German messages shared by the readers and the writer.
QString NotFoundMessage(const QString& displayName);
QString NoWorkbookMessage(const QString& displayName);
QString DamagedMessage(const QString& displayName, const QString& detail);
QString WriteFailedMessage(const QString& displayName, const QString& detail);
QString TooLargeMessage(const QString& displayName, const QString& detail);

} // namespace workbookio
