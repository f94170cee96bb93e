#pragma once
// An in-memory table: fields defined in code, rows appended, edited and
// deleted in memory, with the same field access, navigation, Locate,
// Lookup, filter and sort as the query datasets (same row core).
//
//   TMemTableEh t;
//   t.FieldDefs().Add("ID", ftInteger);
//   t.FieldDefs().Add("KennNr", ftString, 30);
//   t.CreateDataSet();                 // or Open()
//   t.Append(); t.FieldByName("ID")->SetAsInteger(1); t.Post();

#include "platform/ado/dataset.h"

class TMemTableEh : public TDataSet {
public:
    TMemTableEh();
    ~TMemTableEh() override;

    // Opens the table with the defined fields and no rows.
    void CreateDataSet();
    // Removes all rows (table stays open).
    void EmptyTable();
    // Closing drops the rows; reopening starts empty.

protected:
    std::unique_ptr<TADORecordset> CreateRecordset() override;
    void InternalInitFieldDefs() override;
};
