#pragma once
// The file formats behind TXlsWorkbook: reading .xls (BIFF, through freexl)
// and .xlsx (zip through minizip, XML through QXmlStreamReader), writing
// .xlsx (libxlsxwriter). Each raises EInOutError with a German message that
// names displayName.

#include "platform/workbook/xlssheet.h"

#include <QString>
#include <memory>
#include <vector>

namespace workbookio {

using TSheetList = std::vector<std::unique_ptr<TXlsSheet>>;

TSheetList ReadBiff(const QString& path, const QString& displayName);
TSheetList ReadXlsx(const QString& path, const QString& displayName);
void WriteXlsx(const QString& path, const QString& displayName, const TSheetList& sheets);

// The German messages shared by the readers and the writer.
QString NotFoundMessage(const QString& displayName);
QString NoWorkbookMessage(const QString& displayName);
QString DamagedMessage(const QString& displayName, const QString& detail);
QString WriteFailedMessage(const QString& displayName, const QString& detail);

} // namespace workbookio
