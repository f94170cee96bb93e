#include "export/common/welleventrows.h"

#include "db/betteradodataset.h"
#include "export/common/exportrun.h"

TWellEventRows::TWellEventRows(TBetterADODataSet* dataSet, QString eventField)
    : FDataSet(dataSet), FEventField(std::move(eventField))
{
}

void TWellEventRows::SetCommand(const QString& text)
{
    FRows.clear();
    SetExportCommand(FDataSet, text, "ID");
}

void TWellEventRows::Open(int wellID)
{
    FRows.clear();
    OpenExportFor(FDataSet, "ID", wellID);
    TField* event = FDataSet->FieldByName(FEventField);
    for (FDataSet->First(); !FDataSet->Eof(); FDataSet->Next())
        FRows[event->AsInteger()].append(FDataSet->RecNo());
}

void TWellEventRows::ForEachRow(int eventID, const std::function<void()>& visit)
{
    const auto it = FRows.constFind(eventID);
    if (it == FRows.constEnd())
        return;
    for (int recNo : it.value()) {
        FDataSet->SetRecNo(recNo);
        visit();
    }
}

void TWellEventRows::Close()
{
    FRows.clear();
    FDataSet->Close();
}
