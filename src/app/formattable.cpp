#include "app/formattable.h"

namespace {

std::vector<TExchangeFormatEntry> buildTable()
{
    auto e = [](TExchangeFormatID id, const char* caption, const char* importDialog, const char* exportKey,
                bool importEnabled, bool exportEnabled, bool listed) {
        TExchangeFormatEntry r;
        r.Id = id;
        r.Caption = QString::fromUtf8(caption);
        r.ImportDialog = QString::fromLatin1(importDialog);
        r.ExportKey = QString::fromLatin1(exportKey);
        r.ImportEnabled = importEnabled;
        r.ExportEnabled = exportEnabled;
        r.Listed = listed;
        return r;
    };
    return {
        e(0, "Baden-Württemberg (Labdüs)", "TFrm_LabduesImport", "BWLABDUES", true, true, true),
        e(1, "Nordrhein-Westfalen (Hygris)", "", "NRW", false, true, true),
        e(2, "Schleswig-Holstein (WaFIS-Excel)", "", "WAFIS", false, true, true),
        e(3, "Erftverband", "", "ERFTVERBAND", false, true, true),
        e(4, "Lufa", "TFrm_LufaImport", "", true, false, true),
        e(6, "TEIS", "TFrm_Teis3Import", "TEIS3", true, true, true),
        e(7, "Jahresbericht Wasserstände Pegel", "", "JBPEGEL", false, true, true),
        e(8, "Jahresbericht Wasserstände Brunnen", "", "JBBRUNNEN", false, true, true),
        e(9, "Deponieselbstüberwachungsverordnung NRW", "", "DEPONIENRW", false, true, true),
        e(10, "LANU Schleswig-Holstein (chem. Grundwasseranalysen)", "", "LANU_SH", false, true, true),
        e(11, "LfW Bayern", "TFrm_BayernImport", "LFW_BAYERN", true, true, true),
        e(12, "ADIS", "TFrm_ADISImport", "", true, false, true),
        e(13, "UIS-Düsseldorf", "TFrm_UISDdorfImport", "", true, false, true),
        e(14, "RAG-Format", "TFrm_RAGImport", "", true, false, true),
        e(15, "Niedersächsische Trinkwasserdatenbank (NiWaDaB)", "TFrm_NiWaDABImport", "NIWADAB", true, true, true),
        e(16, "Stadtwerke Karlsruhe", "TFrm_KarlsruheImport", "", true, false, true),
        e(17, "Octoware", "TFrm_OctowareImport", "", true, false, true),
        // TEIS version 2: reachable only by id, not offered in the list.
        e(5, "TEIS 2", "TFrm_TeisImport", "TEIS2", true, true, false),
    };
}

} // namespace

const std::vector<TExchangeFormatEntry>& ExchangeFormats()
{
    static const std::vector<TExchangeFormatEntry> table = buildTable();
    return table;
}

std::vector<TExchangeFormatEntry> ListedExchangeFormats()
{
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
