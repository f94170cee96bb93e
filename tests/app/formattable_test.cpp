// The format table the main window is built from.

#include "app/formattable.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

// Rows are compared by position, so reordering the table fails here even when its contents are
// unchanged. The ids run from 0 to 17 with 5 left out: that entry exists but is not listed, which
// gives 17 rows.
TEST(FormatTable, ListsTheSeventeenFormatsInOrder)
{
    struct Row {
        int id;
        const char* caption;
        const char* exportKey;
        bool import;
        bool exportable;
    };
    const Row expected[] = {
        {0, "Baden-Württemberg (Labdüs)", "BWLABDUES", true, true},
        {1, "Nordrhein-Westfalen (Hygris)", "NRW", false, true},
        {2, "Schleswig-Holstein (WaFIS-Excel)", "WAFIS", false, true},
        {3, "Erftverband", "ERFTVERBAND", false, true},
        {4, "Lufa", "", true, false},
        {6, "TEIS", "TEIS3", true, true},
        {7, "Jahresbericht Wasserstände Pegel", "JBPEGEL", false, true},
        {8, "Jahresbericht Wasserstände Brunnen", "JBBRUNNEN", false, true},
        {9, "Deponieselbstüberwachungsverordnung NRW", "DEPONIENRW", false, true},
        {10, "LANU Schleswig-Holstein (chem. Grundwasseranalysen)", "LANU_SH", false, true},
        {11, "LfW Bayern", "LFW_BAYERN", true, true},
        {12, "ADIS", "", true, false},
        {13, "UIS-Düsseldorf", "", true, false},
        {14, "RAG-Format", "", true, false},
        {15, "Niedersächsische Trinkwasserdatenbank (NiWaDaB)", "NIWADAB", true, true},
        {16, "Stadtwerke Karlsruhe", "", true, false},
        {17, "Octoware", "", true, false},
    };
    const std::vector<TExchangeFormatEntry> listed = ListedExchangeFormats();
    // This must be an ASSERT: the loop runs to listed.size() and indexes expected with the same i,
    // so a longer list would read past the end of the array.
    ASSERT_EQ(listed.size(), std::size(expected));
    for (size_t i = 0; i < listed.size(); ++i) {
        const Row& r = expected[i];
        const TExchangeFormatEntry& e = listed[i];
        SCOPED_TRACE(r.caption);
        EXPECT_EQ(e.Id, r.id);
        // Captions contain umlauts and need UTF-8 decoding, while the export keys are plain ASCII,
        // for which Latin-1 is enough.
        EXPECT_EQ(e.Caption, QString::fromUtf8(r.caption));
        EXPECT_EQ(e.ExportKey, QString::fromLatin1(r.exportKey));
        EXPECT_EQ(e.ImportEnabled, r.import);
        EXPECT_EQ(e.ExportEnabled, r.exportable);
        // An enabled export always has a key and a start caption.
        EXPECT_EQ(e.ExportEnabled, !e.ExportKey.isEmpty());
        EXPECT_EQ(e.ExportEnabled, !e.StartCaption.isEmpty());
        if (e.ExportEnabled) {
            // Compares addresses, not contents: lookup by key and lookup by id must end at the
            // same entry. A key shared by two rows would fail for at least one of them.
            EXPECT_EQ(FindExportFormat(e.ExportKey), FindExchangeFormat(r.id));
        }
        // The lookup must return a pointer into the container behind ExchangeFormats(), not to a
        // copy such as the entries in listed.
        EXPECT_EQ(FindExchangeFormat(r.id), &*std::find_if(ExchangeFormats().begin(), ExchangeFormats().end(),
                                                               [&](const auto& x) { return x.Id == r.id; }));
    }
}

TEST(FormatTable, EnablingSetsAndKeysById)
{
    const std::set<int> importIds = {0, 4, 5, 6, 11, 12, 13, 14, 15, 16, 17};
    const std::set<int> exportIds = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 15};
    // The range goes past both ends of the ids 0 to 17, so -2, -1, 18 and 19 check that unknown
    // ids give false.
    for (int id = -2; id <= 19; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ImportEnabledFor(id), importIds.count(id) == 1);
        EXPECT_EQ(ExportEnabledFor(id), exportIds.count(id) == 1);
    }
    // TEIS version 2 is reachable only by its id.
    const TExchangeFormatEntry* teis2 = FindExchangeFormat(5);
    ASSERT_NE(teis2, nullptr);
    EXPECT_FALSE(teis2->Listed);
    EXPECT_TRUE(teis2->ImportEnabled);
    EXPECT_EQ(FindExportFormat("TEIS2"), teis2);
    EXPECT_EQ(ExportKeyFor(5), "TEIS2");
    EXPECT_EQ(FindExchangeFormat(18), nullptr);
    // An empty key has two meanings: 18 has no entry at all, while 4 (Lufa) has one but cannot be
    // exported.
    EXPECT_EQ(ExportKeyFor(18), "");
    EXPECT_EQ(ExportKeyFor(4), "");
    // Keys are compared exactly; a format without export has no key to find.
    EXPECT_EQ(FindExportFormat("teis2"), nullptr);
    // Import-only rows such as Lufa store an empty key, so a bare string comparison would match
    // one of them; the lookup has to return null instead.
    EXPECT_EQ(FindExportFormat(""), nullptr);
    // Registration only fills rows that exist.
    EXPECT_FALSE(RegisterImportDialog(18, nullptr));
    // Export dialogs are registered by key, not by id or caption. Lufa is in the table, but its
    // key is empty, so "LUFA" matches no row.
    EXPECT_FALSE(RegisterExportDialog("LUFA", nullptr));
    EXPECT_FALSE(RegisterExportDialog("", nullptr));
}
