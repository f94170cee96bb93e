// Import files with NUL bytes that are text all the same, through the import
// dialogs of every format that reads a text file, on SQLite and PostgreSQL:
// a Windows-1252 file rich in umlauts with one stray NUL, a file padded at
// its end with NULs up to the next 4 KB (a copy cut short), and (UIS, of
// fixed columns) a sampling file whose blanks are NULs. Each imports the
// rows of its copy without NULs, into a fresh project of the format, with
// the same messages beside the hints that name the lines the NULs were
// taken from.

#include "import/gui/frm_adisimport.h"
#include "import/gui/frm_karlsruheimport.h"
#include "import/gui/frm_labduesimport.h"
#include "import/gui/frm_lfwbayernimport.h"
#include "import/gui/frm_lufaimport.h"
#include "import/gui/frm_niwadabimport.h"
#include "import/gui/frm_octowareimport.h"
#include "import/gui/frm_ragimport.h"
#include "import/gui/frm_uisddorfimport.h"
#include "labimporttestsupport.h"
#include "lib/directories.h"
#include "lib/gui/filenameedit.h"
#include "lib/registryhelpers.h"
#include "platform/ui/interaction.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

using testsupport::DbKind;

namespace {

// Answers every box with OK and every prompt for several files with the
// files given; keeps the boxes and the message lists shown.
class RecordingInteraction : public IInteraction {
public:
    explicit RecordingInteraction(QStringList files)
        : FFiles(std::move(files)), FPrevious(SetInteraction(this))
    {
    }
    ~RecordingInteraction() override { SetInteraction(FPrevious); }
    RecordingInteraction(const RecordingInteraction&) = delete;
    RecordingInteraction& operator=(const RecordingInteraction&) = delete;

    int messageDlg(const TMessageRequest& request) override
    {
        Boxes << request.fullText();
        return mrOk;
    }
    QString openFileName(const TFileRequest& request) override
    {
        Boxes << QStringLiteral("unexpected file prompt ") + request.caption;
        return QString();
    }
    QStringList openFileNames(const TFileRequest&) override { return FFiles; }
    QString saveFileName(const TFileRequest& request) override { return openFileName(request); }
    QString selectDirectory(const QString& caption, const QString&) override
    {
        Boxes << QStringLiteral("unexpected folder prompt ") + caption;
        return QString();
    }
    bool inputQuery(const QString& caption, const QString&, QString&) override
    {
        Boxes << QStringLiteral("unexpected input prompt ") + caption;
        return false;
    }
    void showMessageList(const QString&, const QStringList& lines) override { Messages << lines; }
    void processMessages() override {}

    QStringList Boxes;
    QStringList Messages;

private:
    QStringList FFiles;
    IInteraction* FPrevious;
};

// Runs the format's dialog on the import file (for UIS, its folder) with
// the relation workbook (empty: none).
using RunDialog = std::function<void(const QString& file, const QString& workbook)>;

template <class Dialog>
RunDialog startWith(TFilenameEdit* Dialog::*fileEdit, QPushButton* Dialog::*start,
                    std::function<void(Dialog&)> prepare = {})
{
    return [fileEdit, start, prepare](const QString& file, const QString& workbook) {
        Dialog dlg;
        (dlg.*fileEdit)->SetFileName(file);
        if (!workbook.isEmpty())
            dlg.edRelationFile->SetFileName(workbook);
        if (prepare)
            prepare(dlg);
        (dlg.*start)->click();
    };
}

struct Format {
    const char* name;
    const char* dataDir;  // below the test data
    const char* fixture;  // the import file, in the data folder
    labimporttest::Sheets workbook; // none for a format that runs without one
    RunDialog run;
    // The import file is one of a folder's files: the folder is imported,
    // with the fixture folder's other files beside the variant.
    bool folder = false;
};

labimporttest::Sheets NitrateAndChloride(const QString& externalWell, const QString& well, const char* nitrate,
                                         const char* chloride)
{
    return {
        {QStringLiteral("GWMS"), {{"extern", "intern", "Index"}, {externalWell, well, "1"}}},
        {QStringLiteral("PARAMETER"),
         {{"Gruppe", "extern", "intern", "Einheit"}, {"A", nitrate, "NO3", "mg/l"}, {"A", chloride, "Cl", "mg/l"}}},
        {QStringLiteral("EINHEITEN"), {{"extern", "intern"}, {"mg/l", "mg/l"}}},
    };
}

std::vector<Format> formats()
{
    return {
        {"Lufa", "lufa", "water.txt", NitrateAndChloride("LU-101", "GWM 101", "Nitrat", "Chlorid"),
         startWith<TFrm_LufaImport>(&TFrm_LufaImport::edFilename, &TFrm_LufaImport::Button1)},
        {"Karlsruhe", "swk", "sample.csv", NitrateAndChloride("SWK-01", "GWM 1", "Nitrat", "Chlorid"),
         startWith<TFrm_KarlsruheImport>(&TFrm_KarlsruheImport::edImportFile, &TFrm_KarlsruheImport::btnStart)},
        {"Labdüs", "labduesimport", "ST_levels.txt", {},
         startWith<TFrm_LabduesImport>(&TFrm_LabduesImport::edFilename, &TFrm_LabduesImport::Button1,
                                       [](TFrm_LabduesImport& dlg) {
                                           dlg.cbxDataType->setCurrentIndex(0); // water levels
                                           dlg.cbxGWMS->setCurrentIndex(0);
                                           dlg.cbxParam->setCurrentIndex(1);
                                       })},
        {"ADIS", "adis", "sampling.dat", NitrateAndChloride("A-1", "GWM 1", "NO3", "CL"),
         startWith<TFrm_ADISImport>(&TFrm_ADISImport::edImportFile, &TFrm_ADISImport::btnStart)},
        {"LfW Bayern", "lfwbayern", "sample.mng", NitrateAndChloride("LFW1", "GWM 1", "0250", "0260"),
         startWith<TFrm_BayernImport>(&TFrm_BayernImport::edImportFile, &TFrm_BayernImport::btnStart)},
        {"NiWaDaB", "niwadab", "samples.dat", NitrateAndChloride("WW Nord Brunnen 1", "BR 1", "1001", "1002"),
         startWith<TFrm_NiWaDABImport>(&TFrm_NiWaDABImport::edImportFile, &TFrm_NiWaDABImport::btnStart)},
        {"Octoware", "octoware", "sample.txt", NitrateAndChloride("OW-1", "GWM 1", "NO3", "Cl"),
         startWith<TFrm_OctowareImport>(&TFrm_OctowareImport::edImportFile, &TFrm_OctowareImport::btnStart)},
        {"RAG", "rag", "lab1.csv", {},
         [](const QString&, const QString&) {
             TFrm_RAGImport dlg;
             dlg.FormShow();
             dlg.Button3->click(); // the files of the interaction
             dlg.btnStart->click();
         }},
        {"UIS", "uis", "folder/TUBRCHTB.txt", NitrateAndChloride("U1", "GWM 1", "NO3", "CL"),
         [](const QString& folder, const QString& workbook) {
             TFrm_UISDdorfImport dlg;
             dlg.edDir->setText(folder);
             dlg.edRelationFile->SetFileName(workbook);
             TFrm_UISDdorfImport::SetLookupValue(dlg.edWT, 20);
             TFrm_UISDdorfImport::SetLookupValue(dlg.edRedox, 21);
             dlg.btnStart->click();
         },
         true},
    };
}

// The bytes of an import file without NULs, and the same with them.
struct Variant {
    const char* name;
    QByteArray clean;
    QByteArray withNuls;
};

std::vector<Variant> variants(const QByteArray& fixture, bool fixedColumns)
{
    // Umlauts (Windows-1252) in a last line of their own, so that about
    // 40 % of the file's bytes lie above 0x7F; one NUL at the end of the
    // second line.
    QByteArray umlautRich = fixture;
    const QByteArray umlauts("\xC4\xD6\xDC\xE4\xF6\xFC\xDF");
    QByteArray line;
    while (line.size() < fixture.size() * 2 / 3)
        line += umlauts;
    umlautRich += line + "\r\n";
    QByteArray strayNul = umlautRich;
    strayNul.insert(strayNul.indexOf("\r\n", strayNul.indexOf("\r\n") + 2), '\0');

    QByteArray padded = fixture;
    padded += QByteArray(4096 - fixture.size() % 4096, '\0');

    std::vector<Variant> result = {
        {"umlaut-rich with one NUL", umlautRich, strayNul},
        {"NULs up to the next 4 KB", fixture, padded},
    };
    if (fixedColumns) {
        QByteArray blanks = fixture;
        blanks.replace(' ', '\0');
        result.push_back({"NULs for blanks", fixture, blanks});
    }
    return result;
}

class NulBytesImport : public labimporttest::LabImportTest {
protected:
    QString dataDir() const override { return FDataDir; }

    // The project of a format is opened per case: only the database check.
    void SetUp() override { testsupport::DbTest::SetUp(); }
    void TearDown() override { close(); }

    void open(const Format& format)
    {
        FDataDir = QStringLiteral(ORVILEX_TEST_DATA "/") + QString::fromLatin1(format.dataDir);
        LabImportTest::SetUp();
        FOpen = true;
        // No dialog finds a workbook, folder or choice of an earlier case.
        const QString key = QStringLiteral("Software\\Corvane\\Orvilex");
        for (const char* name : {"Zuordnungsdatei", "RAG_Zuordnungsdatei", "InitialDir", "RAG_InitialDir"})
            WriteRegString(HKEY_CURRENT_USER, key, QString::fromLatin1(name), QString());
        WriteRegBool(HKEY_CURRENT_USER, key, QStringLiteral("WSP_Probe_Ist_Absenkung"), false);
        QFile::remove(FExeDir.filePath(QStringLiteral("relations.xlsx")));
        // The RAG import reads its list of parameters to skip from the
        // administration folder.
        ansitext::writeLines(QDir(AdminDirectory()).filePath(QStringLiteral("RAG_ParameterIgnorieren.txt")),
                             {QStringLiteral("20;Kommentar"), QStringLiteral("0777")});
        QFile::remove(AdminDirectory() + QStringLiteral("/UIS_D.ini"));
    }
    void close()
    {
        if (FOpen)
            LabImportTest::TearDown();
        FOpen = false;
    }

    // Everything the imports write but the import record (which names the
    // file's path).
    QString rows() const
    {
        return QStringLiteral("# AQX_MeasDate\n") + db->dump(QStringLiteral("AQX_MeasDate"), QStringLiteral("ID"))
            + QStringLiteral("# AQX_Proben\n") + db->dump(QStringLiteral("AQX_Proben"), QStringLiteral("DatumID"))
            + QStringLiteral("# AQX_Analysen\n")
            + db->dump(QStringLiteral("AQX_Analysen"), QStringLiteral("DatumID, ParameterID"))
            + QStringLiteral("# AQX_WStand\n")
            + db->dump(QStringLiteral("AQX_WStand"), QStringLiteral("MesstellenID, DatumZeit"))
            + QStringLiteral("# AQX_Memos\n")
            + db->dump(QStringLiteral("AQX_Memos"), QStringLiteral("Date_ID, MemoType, CommentText"))
            + QStringLiteral("# AQX_MSStamm\n") + db->dump(QStringLiteral("AQX_MSStamm"), QStringLiteral("ID"));
    }

    struct Outcome {
        QString rows;
        QStringList boxes;
        QStringList messages;
        int analysesAndLevels = 0;
    };

    // A fresh project of the format, the bytes written as the format's
    // import file into a folder of its own, imported through the dialog.
    Outcome import(const Format& format, const QByteArray& bytes)
    {
        open(format);
        Outcome out;
        QTemporaryDir folder;
        const QString fixture = this->fixture(QString::fromLatin1(format.fixture));
        const QString file = folder.filePath(QFileInfo(fixture).fileName());
        if (format.folder) {
            const QDir fixtures = QFileInfo(fixture).dir();
            for (const QString& other : fixtures.entryList(QDir::Files))
                QFile::copy(fixtures.filePath(other), folder.filePath(other));
            QFile::remove(file);
        }
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        QString workbook;
        if (!format.workbook.empty()) {
            workbook = FExeDir.filePath(QStringLiteral("relations.xlsx"));
            labimporttest::writeWorkbook(workbook, format.workbook);
        }
        {
            RecordingInteraction ui({file});
            format.run(format.folder ? folder.path() : file, workbook);
            out.boxes = ui.Boxes;
            out.messages = ui.Messages;
        }
        out.rows = rows();
        out.analysesAndLevels = count(QStringLiteral("AQX_Analysen")) + count(QStringLiteral("AQX_WStand"));
        close();
        return out;
    }

    QString FDataDir;
    bool FOpen = false;
};

TEST_P(NulBytesImport, TextWithNulsImportsAsItsCopyWithout)
{
    for (const Format& format : formats()) {
        QFile fixture(QStringLiteral(ORVILEX_TEST_DATA "/") + QString::fromLatin1(format.dataDir) + QLatin1Char('/')
                      + QString::fromLatin1(format.fixture));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly)) << format.fixture;
        const QString name = QFileInfo(fixture.fileName()).fileName();
        for (const Variant& v : variants(fixture.readAll(), format.folder)) {
            SCOPED_TRACE(std::string(format.name) + ", " + v.name);
            const Outcome clean = import(format, v.clean);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_GT(clean.analysesAndLevels, 0) << "the copy without NULs imports nothing";
            const Outcome withNuls = import(format, v.withNuls);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(withNuls.rows.toStdString(), clean.rows.toStdString());
            EXPECT_EQ(withNuls.boxes.join(QLatin1Char('\n')).toStdString(),
                      clean.boxes.join(QLatin1Char('\n')).toStdString());
            // The messages of the copy, and hints that name lines of the file
            // the NULs were taken from.
            QStringList hints;
            QStringList others;
            for (const QString& m : withNuls.messages)
                (m.startsWith(QStringLiteral("Hinweis: Datei \"%1\", Zeile").arg(name)) && m.contains("Steuerzeichen")
                     ? hints
                     : others)
                    << m;
            EXPECT_FALSE(hints.isEmpty()) << withNuls.messages.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(others.join(QLatin1Char('\n')).toStdString(), clean.messages.join(QLatin1Char('\n')).toStdString());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Db, NulBytesImport, ::testing::Values(DbKind::SQLite, DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
