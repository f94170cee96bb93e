#pragma once
// The data module that holds the nine in-memory relation tables of the
// relation engine. The data module TDM hands them to SampleImportExport when
// it is created; the relation engine fills them (identity rows or a relation
// workbook) and answers its lookups from them.
//
// Field layout (text widths in characters; a longer text is cut when stored):
//   mdWells           SrcWellName 50, DstWellName 50, DstWellIndex smallint
//   mdParameter       SrcParamName 100, DstParamName 50, DstFieldName 30,
//                     DstFieldIndex smallint, SrcUnitName 30, SrcMethodName 50,
//                     Modified 1, Row integer, SrcTemperature float,
//                     SrcDecimalPlaces smallint
//   mdUnits           SrcUnit 30, DstUnit 30
//   mdSpecial         SrcText 50, DstID smallint
//   mdOrganoleptik    SrcName 50, DstName 50, TableName 20, KeyNr 10
//   mdLabors          SrcName 100, DstName 50
//   mdAnalyMethod     SrcAnalyMethod 50, DstAnalyMethod 50, DstID integer
//   mdSampleType      SrcSampleType 50, DstSampleType 50
//   mdSamplingReason  SrcSamplingReason 50, DstSamplingReason 50, DstID integer
// The tables are defined but closed after creation.

#include <QObject>

class TMemTableEh;
class TSampleImportExport;

class TDM_MemTbl_RelationFiles : public QObject {
    Q_OBJECT
public:
    explicit TDM_MemTbl_RelationFiles(QObject* parent = nullptr);
    ~TDM_MemTbl_RelationFiles() override;

    TMemTableEh* mdParameter = nullptr;
    TMemTableEh* mdWells = nullptr;
    TMemTableEh* mdUnits = nullptr;
    TMemTableEh* mdSpecial = nullptr;
    TMemTableEh* mdOrganoleptik = nullptr;
    TMemTableEh* mdLabors = nullptr;
    TMemTableEh* mdAnalyMethod = nullptr;
    TMemTableEh* mdSampleType = nullptr;
    TMemTableEh* mdSamplingReason = nullptr;
};

// The process-wide module; created together with the relation engine
// (TSampleImportExport) when none exists yet.
extern TDM_MemTbl_RelationFiles* DM_MemTbl_RelationFiles;

// Hands the nine tables to a relation engine (each to the setter of its kind).
void WireRelationTables(TSampleImportExport& engine, const TDM_MemTbl_RelationFiles& tables);
