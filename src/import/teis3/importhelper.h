#pragma once
// The database side of the TEIS import: finds wells, sampling events,
// samples, analyses and catalog entries, and writes sampling events, empty
// samples, analyses and the import record, on datasets of its own on the
// connection handed to SetConnection. Date literals are written in the
// dialect of the format given there. Samples and analyses go through the
// process-wide transaction handler, so a failing statement is recorded there
// and the import goes on.
//
// SetConnection must be called before any other operation; every dataset is
// closed between operations.

#include "platform/rtl/sysutils.h"

#include <QString>

class TADOConnection;
class TBetterADODataSet;

class TImportHelper {
public:
    TImportHelper() = default;
    ~TImportHelper();
    TImportHelper(const TImportHelper&) = delete;
    TImportHelper& operator=(const TImportHelper&) = delete;
    // Frees the instance when there is one and sets the pointer to null.
    static void Free(TImportHelper*& instance);

    // Releases the datasets of an earlier connection and creates them on acon.
    void SetConnection(TADOConnection* acon, const QString& db_format);
    QString DBFormat() const { return FDBFormat; }
    bool HasDataSets() const { return FQryStns != nullptr; }

    // Well by key kind (0 KennNr, 1 KennNr2, 2 Bezeichnung), the key compared
    // ignoring letter case on every database: its ID, 0 when
    // none or for another kind, -1 when kind 1 matches several wells.
    int GetWellID(int fWell, const QString& ms);
    // Sampling event of the well and medium within 10 seconds and 0.01 in
    // depth; 0 when none.
    int GetMeasDateID(int MsID, TDateTime DT, double z, const QString& Logger);
    // Sampling event of the well and medium whose sample has the number,
    // whatever its date; 0 when none.
    int GetMeasDateSampleID(int MsID, TDateTime DT, const QString& Logger, const QString& SampleNo);
    // A new sampling event; its ID, 0 when it could not be written. A depth
    // of -1 is stored as 0, an empty marker as "+"; Import_ID only when not 0,
    // SampleState only when not -1 and the table has the column.
    int InsertMeasDate(int MsId, TDateTime DT, const QString& log, int ProgID, double Depth, int ImportID,
                       const QString& marker, int sample_state);
    // The database's message when the last InsertMeasDate gave 0.
    const QString& LastEventError() const { return FLastEventError; }
    bool CheckProbeID(int DID);
    // The sample row of an event (depths not above 0 are stored as NULL);
    // the transaction handler's answer.
    bool InsertProbeEmpty(int PID, bool fUProgDone, double z1, double z2);
    // A catalog row by its text ignoring letter case (analysis methods by the
    // beginning of their text), created when allow_new; its id_fld value, 0 when none or without
    // id_fld. A failing insert raises.
    int CheckCatalog(const QString& tbl_name, const QString& id_fld, const QString& txt_fld, const QString& txt_val,
                     const QString& key_fld, const QString& key_val, bool allow_new);
    bool CheckAnalysis(int DID, int ParaID);
    // An analysis value; the transaction handler's answer.
    bool InsertAnalysis(int PID, int ParaID, double value, const QString& u, const QString& sx, int meth_id);
    // A new import record; its ID, 0 when it could not be written.
    int GetImportID(const QString& Filename, const QString& FileContent, const QString& ImportType, int NoOfFiles);
    // The database's message when the last GetImportID gave 0.
    const QString& LastImportError() const { return FLastImportError; }

private:
    void ReleaseDataSets();

    TBetterADODataSet* FQryStns = nullptr;
    TBetterADODataSet* FqryGetMeasDateID = nullptr;
    TBetterADODataSet* FqryInsertMeasDate = nullptr;
    TBetterADODataSet* FqryCatalog = nullptr;
    TBetterADODataSet* FqryAnalysenCheck = nullptr;
    TBetterADODataSet* FQryImports = nullptr;
    QString FDBFormat;
    QString FLastEventError;
    QString FLastImportError;
};

// The process-wide instance of the TEIS import (created with the process
// objects, or by the import when missing).
extern TImportHelper* ImportHelper;
