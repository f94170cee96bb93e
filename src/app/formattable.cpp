/*
 * Holds the exchange formats in one table in memory and answers lookups by id or export key with a
 * linear scan over it. The table is built on first use, and its rows are neither added nor removed
 * afterwards. The register functions are the one place where a row changes later: they put a
 * dialog opener into the row found by id or key. Callers get read-only access to the same rows, so
 * an opener registered later is visible through a pointer fetched earlier.
 */
#include "app/formattable.h"

namespace {

// Row order is the order of the main window's list, so a new listed format goes where it should
// appear there. The id is not the index: id 6 sits at index 5, because id 5 comes last.
std::vector<TExchangeFormatEntry> buildTable()
{
    // Captions contain umlauts and need UTF-8 decoding, while the keys are plain ASCII. Both
    // dialog pointers stay null here until registration fills them.
    auto e = [](TExchangeFormatID id, const char* caption, const char* exportKey, const char* startCaption,
                bool importEnabled, bool exportEnabled, bool listed) {
        TExchangeFormatEntry r;
        r.Id = id;
        r.Caption = QString::fromUtf8(caption);
        r.ExportKey = QString::fromLatin1(exportKey);
        r.StartCaption = QString::fromUtf8(startCaption);
        r.ImportEnabled = importEnabled;
        r.ExportEnabled = exportEnabled;
        r.Listed = listed;
        return r;
    };
    return {
        e(0, "Baden-Württemberg (Labdüs)", "BWLABDUES", "Export Baden-Württemberg starten", true, true, true),
        e(1, "Nordrhein-Westfalen (Hygris)", "NRW", "Export Nordrhein-Westfalen starten", false, true, true),
        e(2, "Schleswig-Holstein (WaFIS-Excel)", "WAFIS", "WaFIS-Export starten", false, true, true),
        e(3, "Erftverband", "ERFTVERBAND", "Export Erftverband starten", false, true, true),
        e(4, "Lufa", "", "", true, false, true),
        e(6, "TEIS", "TEIS3", "TEIS3-Export starten", true, true, true),
        e(7, "Jahresbericht Wasserstände Pegel", "JBPEGEL", "Jahresbericht Pegel starten", false, true, true),
        e(8, "Jahresbericht Wasserstände Brunnen", "JBBRUNNEN", "Jahresbericht Brunnen starten", false, true, true),
        e(9, "Deponieselbstüberwachungsverordnung NRW", "DEPONIENRW", "Export starten", false, true, true),
        e(10, "LANU Schleswig-Holstein (chem. Grundwasseranalysen)", "LANU_SH", "Export LANU Schleswig-Holstein starten", false, true, true),
        e(11, "LfW Bayern", "LFW_BAYERN", "Export LfW-Bayern starten", true, true, true),
        e(12, "ADIS", "", "", true, false, true),
        e(13, "UIS-Düsseldorf", "", "", true, false, true),
        e(14, "RAG-Format", "", "", true, false, true),
        e(15, "Niedersächsische Trinkwasserdatenbank (NiWaDaB)", "NIWADAB", "NiWaDaB-Export starten", true, true, true),
        e(16, "Stadtwerke Karlsruhe", "", "", true, false, true),
        e(17, "Octoware", "", "", true, false, true),
        // TEIS version 2: reachable only by id, not offered in the list.
        e(5, "TEIS 2", "TEIS2", "TEIS2-Export starten", true, true, false),
    };
}

std::vector<TExchangeFormatEntry>& table()
{
    // Built on the first call, so registration can run at any point of program start.
    static std::vector<TExchangeFormatEntry> formats = buildTable();
    return formats;
}

} // namespace

const std::vector<TExchangeFormatEntry>& ExchangeFormats()
{
    return table();
}

std::vector<TExchangeFormatEntry> ListedExchangeFormats()
{
    // These are copies: an opener registered afterwards does not show up in a list fetched before.
    std::vector<TExchangeFormatEntry> list;
    for (const TExchangeFormatEntry& e : ExchangeFormats())
        if (e.Listed)
            list.push_back(e);
    return list;
}

const TExchangeFormatEntry* FindExchangeFormat(TExchangeFormatID id)
{
    for (const TExchangeFormatEntry& e : ExchangeFormats())
        if (e.Id == id)
            return &e;
    return nullptr;
}

bool ImportEnabledFor(TExchangeFormatID id)
{
    const TExchangeFormatEntry* e = FindExchangeFormat(id);
    return e && e->ImportEnabled;
}

bool ExportEnabledFor(TExchangeFormatID id)
{
    const TExchangeFormatEntry* e = FindExchangeFormat(id);
    return e && e->ExportEnabled;
}

QString ExportKeyFor(TExchangeFormatID id)
{
    const TExchangeFormatEntry* e = FindExchangeFormat(id);
    return e ? e->ExportKey : QString();
}

const TExchangeFormatEntry* FindExportFormat(const QString& exportKey)
{
    // Import-only rows all have an empty key, so without this test an empty key would return the
    // first of them, id 4.
    if (exportKey.isEmpty())
        return nullptr;
    for (const TExchangeFormatEntry& e : ExchangeFormats())
        if (e.ExportKey == exportKey)
            return &e;
    return nullptr;
}

bool RegisterImportDialog(TExchangeFormatID id, TImportDialogOpener opener)
{
    for (TExchangeFormatEntry& e : table()) {
        if (e.Id == id) {
            // A second registration for the same id replaces the first.
            e.ImportDialog = opener;
            return true;
        }
    }
    return false;
}

bool RegisterExportDialog(const QString& exportKey, TExportDialogOpener opener)
{
    // An empty key would otherwise put the export opener into the row of id 4.
    if (exportKey.isEmpty())
        return false;
    for (TExchangeFormatEntry& e : table()) {
        if (e.ExportKey == exportKey) {
            e.ExportDialog = opener;
            return true;
        }
    }
    return false;
}
