#include "relation/dm_memtbl_relationfiles.h"

#include "platform/ado/memtableeh.h"

TDM_MemTbl_RelationFiles* DM_MemTbl_RelationFiles = nullptr;

namespace {

TMemTableEh* NewTable(const char* name)
{
    auto* t = new TMemTableEh;
    t->Name = QString::fromLatin1(name);
    return t;
}

} // namespace

TDM_MemTbl_RelationFiles::TDM_MemTbl_RelationFiles(QObject* parent)
    : QObject(parent)
{
    mdParameter = NewTable("mdParameter");
    {
        TFieldDefs& d = mdParameter->FieldDefs();
        d.Add(QStringLiteral("SrcParamName"), ftString, 100);
        d.Add(QStringLiteral("DstParamName"), ftString, 50);
        d.Add(QStringLiteral("DstFieldName"), ftString, 30);
        d.Add(QStringLiteral("DstFieldIndex"), ftSmallint);
        d.Add(QStringLiteral("SrcUnitName"), ftString, 30);
        d.Add(QStringLiteral("SrcMethodName"), ftString, 50);
        d.Add(QStringLiteral("Modified"), ftString, 1);
        d.Add(QStringLiteral("Row"), ftInteger);
        d.Add(QStringLiteral("SrcTemperature"), ftFloat);
        d.Add(QStringLiteral("SrcDecimalPlaces"), ftSmallint);
    }
    mdWells = NewTable("mdWells");
    {
        TFieldDefs& d = mdWells->FieldDefs();
        d.Add(QStringLiteral("SrcWellName"), ftString, 50);
        d.Add(QStringLiteral("DstWellName"), ftString, 50);
        d.Add(QStringLiteral("DstWellIndex"), ftSmallint);
    }
    mdUnits = NewTable("mdUnits");
    {
        TFieldDefs& d = mdUnits->FieldDefs();
        d.Add(QStringLiteral("SrcUnit"), ftString, 30);
        d.Add(QStringLiteral("DstUnit"), ftString, 30);
    }
    mdSpecial = NewTable("mdSpecial");
    {
        TFieldDefs& d = mdSpecial->FieldDefs();
        d.Add(QStringLiteral("SrcText"), ftString, 50);
        d.Add(QStringLiteral("DstID"), ftSmallint);
    }
    mdOrganoleptik = NewTable("mdOrganoleptik");
    {
        TFieldDefs& d = mdOrganoleptik->FieldDefs();
        d.Add(QStringLiteral("SrcName"), ftString, 50);
        d.Add(QStringLiteral("DstName"), ftString, 50);
        d.Add(QStringLiteral("TableName"), ftString, 20);
        d.Add(QStringLiteral("KeyNr"), ftString, 10);
    }
    mdLabors = NewTable("mdLabors");
    {
        TFieldDefs& d = mdLabors->FieldDefs();
        d.Add(QStringLiteral("SrcName"), ftString, 100);
        d.Add(QStringLiteral("DstName"), ftString, 50);
    }
    mdAnalyMethod = NewTable("mdAnalyMethod");
    {
        TFieldDefs& d = mdAnalyMethod->FieldDefs();
        d.Add(QStringLiteral("SrcAnalyMethod"), ftWideString, 50);
        d.Add(QStringLiteral("DstAnalyMethod"), ftWideString, 50);
        d.Add(QStringLiteral("DstID"), ftInteger);
    }
    mdSampleType = NewTable("mdSampleType");
    {
        TFieldDefs& d = mdSampleType->FieldDefs();
        d.Add(QStringLiteral("SrcSampleType"), ftWideString, 50);
        d.Add(QStringLiteral("DstSampleType"), ftWideString, 50);
    }
    mdSamplingReason = NewTable("mdSamplingReason");
    {
        TFieldDefs& d = mdSamplingReason->FieldDefs();
        d.Add(QStringLiteral("SrcSamplingReason"), ftWideString, 50);
        d.Add(QStringLiteral("DstSamplingReason"), ftWideString, 50);
        d.Add(QStringLiteral("DstID"), ftInteger);
    }
}

TDM_MemTbl_RelationFiles::~TDM_MemTbl_RelationFiles()
{
    if (DM_MemTbl_RelationFiles == this)
        DM_MemTbl_RelationFiles = nullptr;
    delete mdParameter;
    delete mdWells;
    delete mdUnits;
    delete mdSpecial;
    delete mdOrganoleptik;
    delete mdLabors;
    delete mdAnalyMethod;
    delete mdSampleType;
    delete mdSamplingReason;
}
