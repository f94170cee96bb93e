// The format table walked end to end against a real project: every enabled
// import opens its dialog by format id, every enabled export opens the well
// selection by its key and, with a well marked, its export dialog. Each
// dialog is rendered into <build>/dialog-images/ while it is open, its focus
// chain is walked with Tab (on every page of its tab widgets) and its resizing
// tried, and then it is closed.

#include "app/datamodule.h"
#include "app/formattable.h"
#include "app/gui/form_updatevalues.h"
#include "app/gui/frm_landesexport.h"
#include "app/processobjects.h"
#include "export/exporttesting.h"
#include "export/gui/exportentry.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/gui/markedrowsmodel.h"
#include "import/common/importrun.h"
#include "import/gui/importentry.h"
#include "lib/directories.h"
#include "lib/gui/cvnfrmmsgdlg.h"
#include "lib/gui/fmwait.h"
#include "lib/gui/frm_messagelist.h"
#include "lib/gui/frmdeboutput.h"
#include "lib/gui/xls4viewer.h"
#include "lib/integerlist.h"
#include "lib/waitwindow.h"
#include "platform/workbook/xlsworkbook.h"
#include "support/dialogimage.h"
#include "support/scriptedinteraction.h"

#include "../../../tools/demoadmin.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <climits>

using namespace exporttest;
using testsupport::SchemaVersion;

namespace {

class FormatDialogsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(FAdmin.isValid());
        writeBytes(FAdmin.filePath("ADMIN.INI"),
                   "[Administration]\r\nAdminDir=" + FAdmin.path().toUtf8() + "\r\n");
        SetExecutablePath(FAdmin.filePath("orvilex"));
        ResetDirectoryCaches();
        FDb = makeDatabase(SchemaVersion::Newest);
        loadFixture(*FDb);
        if (!SelectedWellIDs)
            SelectedWellIDs = new TIntegerList(true);
        SelectedWellIDs->Clear();
        DM = new TDM;
        ASSERT_TRUE(DM->SetDatabaseName(FDb->catalogDataSource(), FDb->dbFormat(), "", "", "", false));
        // A dialog that does not close cannot hang the test.
        FGuard.setSingleShot(true);
        QObject::connect(&FGuard, &QTimer::timeout, [] {
            while (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        FGuard.start(120000);
    }
    void TearDown() override
    {
        FGuard.stop();
        delete DM;
        DM = nullptr;
        SetExecutablePath(QString());
        ResetDirectoryCaches();
    }
    QTemporaryDir FAdmin;
    std::unique_ptr<testsupport::TestDatabase> FDb;
    QTimer FGuard;
};

// A control a keyboard user must reach: an input or a button, visible and
// enabled, not a part inside another control (a combo box's edit, a grid's
// header).
bool isControl(QWidget* w, QWidget* dlg)
{
    if (!w->isVisibleTo(dlg) || !w->isEnabled())
        return false;
    if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w)
        && !qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QTextEdit*>(w)
        && !qobject_cast<QPlainTextEdit*>(w))
        return false;
    for (QWidget* p = w->parentWidget(); p && p != dlg; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QAbstractItemView*>(p))
            return false;
    return true;
}

// A control by its class, name and text (a button's own text when none is given).
QString describe(QWidget* w, QString text = QString())
{
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && text.isEmpty())
        text = b->text();
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
}

// The walk with Tab from the first control in the focus chain, in the order
// the keyboard user meets the controls.
QList<QWidget*> tabWalk(QWidget* dlg)
{
    QApplication::setActiveWindow(dlg);
    QWidget* first = dlg->nextInFocusChain();
    while (first != dlg && !((first->focusPolicy() & Qt::TabFocus) && first->isVisibleTo(dlg) && first->isEnabled()))
        first = first->nextInFocusChain();
    QList<QWidget*> walk;
    if (first == dlg)
        return walk;
    first->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 200; ++i) {
        QWidget* f = QApplication::focusWidget();
        if (!f || walk.contains(f))
            break;
        walk << f;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(f, &tab);
    }
    return walk;
}

// What keeps a keyboard user from the dialog as it shows: controls Tab does
// not reach, steps that go back up or to the left, buttons of the bottom row
// before other controls.
QStringList keyboardProblems(QWidget* dlg)
{
    QStringList problems;
    const QList<QWidget*> walk = tabWalk(dlg);
    // Tab stops once in a group of radio buttons (the arrow keys choose in it).
    auto reachedThroughGroup = [&walk](QWidget* w) {
        auto* radio = qobject_cast<QRadioButton*>(w);
        if (!radio)
            return false;
        for (QWidget* other : walk) {
            auto* r = qobject_cast<QRadioButton*>(other);
            if (r && ((radio->group() && r->group() == radio->group())
                      || (!radio->group() && radio->autoExclusive() && r->parentWidget() == radio->parentWidget())))
                return true;
        }
        return false;
    };
    for (QWidget* w : dlg->findChildren<QWidget*>())
        if (isControl(w, dlg) && !walk.contains(w) && !walk.contains(w->focusProxy()) && !reachedThroughGroup(w))
            problems << QStringLiteral("not reached by Tab: ") + describe(w);
    auto rect = [dlg](QWidget* w) { return QRect(w->mapTo(dlg, QPoint(0, 0)), w->size()); };
    for (int i = 1; i < walk.size(); ++i) {
        const QRect a = rect(walk[i - 1]);
        const QRect b = rect(walk[i]);
        const bool sameRow = std::abs(a.center().y() - b.center().y()) < std::min(a.height(), b.height()) / 2 + 2;
        const bool newColumn = b.left() >= a.center().x();
        if ((sameRow && b.center().x() < a.center().x()) || (!sameRow && b.center().y() < a.top() && !newColumn))
            problems << QStringLiteral("Tab goes back from %1 to %2").arg(describe(walk[i - 1]), describe(walk[i]));
    }
    // The bottom row of push buttons (start, close) comes last.
    int bottom = -1;
    for (QWidget* w : walk)
        if (qobject_cast<QPushButton*>(w))
            bottom = std::max(bottom, rect(w).center().y());
    int firstBottomButton = int(walk.size());
    for (int i = 0; i < walk.size(); ++i)
        if (qobject_cast<QPushButton*>(walk[i]) && std::abs(rect(walk[i]).center().y() - bottom) < 4) {
            firstBottomButton = i;
            break;
        }
    for (int i = firstBottomButton + 1; i < walk.size(); ++i)
        if (!(qobject_cast<QPushButton*>(walk[i]) && std::abs(rect(walk[i]).center().y() - bottom) < 4))
            problems << QStringLiteral("after the bottom buttons: ") + describe(walk[i]);
    return problems;
}

// The keyboard walk on every page of the dialog's tab widgets; grids and path
// fields that do not grow with the dialog or show no typical path.
QStringList layoutProblems(QWidget* dlg)
{
    QStringList problems = keyboardProblems(dlg);
    for (QTabWidget* tabs : dlg->findChildren<QTabWidget*>()) {
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shown)
                continue;
            tabs->setCurrentIndex(i);
            for (const QString& p : keyboardProblems(dlg))
                problems << tabs->tabText(i) + QStringLiteral(": ") + p;
        }
        tabs->setCurrentIndex(shown);
    }
    auto rect = [dlg](QWidget* w) { return QRect(w->mapTo(dlg, QPoint(0, 0)), w->size()); };

    // Grids and path fields (a line edit beside a "..." button) grow with the dialog.
    QList<QWidget*> grids;
    for (QAbstractItemView* v : dlg->findChildren<QAbstractItemView*>())
        if (isControl(v, dlg))
            grids << v;
    QList<QWidget*> growing = grids;
    for (QToolButton* b : dlg->findChildren<QToolButton*>()) {
        if (!b->isVisibleTo(dlg) || b->text() != QLatin1String("..."))
            continue;
        for (QLineEdit* e : b->parentWidget()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
            if (e->isVisibleTo(dlg) && std::abs(rect(e).center().y() - rect(b).center().y()) < rect(b).height())
                growing << e;
    }
    // A path field shows a typical path whole.
    for (QWidget* w : growing)
        if (qobject_cast<QLineEdit*>(w) && w->width() < 40 * w->fontMetrics().averageCharWidth())
            problems << QStringLiteral("path field too narrow for a typical path: ") + describe(w);
    if (!growing.isEmpty()) {
        QList<QSize> sizes;
        for (QWidget* w : growing)
            sizes << w->size();
        const QSize before = dlg->size();
        dlg->resize(before + QSize(200, 100));
        if (dlg->layout())
            dlg->layout()->activate();
        QCoreApplication::sendPostedEvents();
        if (dlg->size() == before || dlg->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint))
            problems << QStringLiteral("the dialog cannot be resized");
        else
            for (int i = 0; i < growing.size(); ++i) {
                // A path field grows in width; a grid in width or height.
                const bool wider = growing[i]->width() > sizes[i].width();
                const bool taller = growing[i]->height() > sizes[i].height();
                if (!(wider || (grids.contains(growing[i]) && taller)))
                    problems << QStringLiteral("does not grow with the dialog: ") + describe(growing[i]);
            }
        dlg->resize(before);
    }
    return problems;
}

// Runs `inspect` on the modal dialog that shows next, then closes it.
void inspectNextDialog(std::function<void(QWidget*)> inspect)
{
    QTimer::singleShot(0, [inspect = std::move(inspect)] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            inspect(w);
            w->close();
        }
    });
}

// The well selection of an export as it shows (`atSelection`), then with
// well 1 marked its export dialog (`atExport`); both closed again. False when
// the key has no export.
bool openExport(const TExchangeFormatEntry& format, const std::function<void(TfmAQXExportMain*)>& atSelection,
                const std::function<void(QWidget*)>& atExport)
{
    QTimer::singleShot(0, [&] {
        auto* sel = qobject_cast<TfmAQXExportMain*>(QApplication::activeModalWidget());
        if (!sel) {
            ADD_FAILURE() << "no selection dialog";
            return;
        }
        atSelection(sel);
        TMarkedRowsModel* wells = sel->WellMarks();
        const int row = wells->RowOfKey(1);
        if (row < 0) {
            ADD_FAILURE() << "no well 1 in the selection";
            sel->btnClose->click();
            return;
        }
        wells->setData(wells->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        inspectNextDialog(atExport);
        sel->btnStartExp->click();
        sel->btnClose->click();
    });
    return ExecuteExportSelectionFor(format.ExportKey, "Testprojekt", nullptr);
}

// A dialog as it showed: its class and title, and what keeps it from the
// keyboard or from growing.
struct OpenedDialog {
    QString ClassName;
    QString Title;
    QStringList Problems;
};
std::function<void(QWidget*)> seeDialog(const QString& imageName, OpenedDialog& seen)
{
    return [imageName, &seen](QWidget* w) {
        seen.ClassName = QString::fromLatin1(w->metaObject()->className());
        seen.Title = w->windowTitle();
        testsupport::SaveDialogImage(w, imageName);
        seen.Problems = layoutProblems(w);
    };
}

TEST_P(FormatDialogsTest, EveryEnabledImportAndExportOpensItsDialog)
{
    ScriptedInteraction ui; // no dialog may ask anything on opening
    QSet<QString> importDialogs;
    for (const TExchangeFormatEntry& format : ExchangeFormats()) {
        if (!format.ImportEnabled)
            continue;
        SCOPED_TRACE(format.Caption.toStdString());
        ASSERT_NE(format.ImportDialog, nullptr) << "import dialog not registered";
        OpenedDialog seen;
        inspectNextDialog(seeDialog(QStringLiteral("format-%1-import").arg(format.Id), seen));
        EXPECT_TRUE(ExecuteImportDialog(format.Id, nullptr));
        EXPECT_FALSE(seen.ClassName.isEmpty()) << "no dialog opened";
        EXPECT_FALSE(seen.Title.isEmpty());
        // Each format has a dialog of its own.
        EXPECT_FALSE(importDialogs.contains(seen.ClassName)) << seen.ClassName.toStdString();
        EXPECT_TRUE(seen.Problems.isEmpty()) << seen.ClassName.toStdString() << ":\n"
                                             << seen.Problems.join('\n').toStdString();
        importDialogs.insert(seen.ClassName);
    }

    for (const TExchangeFormatEntry& format : ExchangeFormats()) {
        if (!format.ExportEnabled)
            continue;
        SCOPED_TRACE(format.ExportKey.toStdString());
        ASSERT_NE(format.ExportDialog, nullptr) << "export dialog not registered";
        QString startCaption;
        QStringList selectionProblems;
        OpenedDialog seen;
        EXPECT_TRUE(openExport(
            format,
            [&](TfmAQXExportMain* sel) {
                startCaption = sel->btnStartExp->text();
                selectionProblems = layoutProblems(sel);
            },
            seeDialog(QStringLiteral("format-%1-export").arg(format.ExportKey.toLower()), seen)));
        EXPECT_EQ(startCaption, format.StartCaption);
        EXPECT_TRUE(selectionProblems.isEmpty()) << "selection:\n" << selectionProblems.join('\n').toStdString();
        EXPECT_FALSE(seen.ClassName.isEmpty()) << "no export dialog opened";
        EXPECT_NE(seen.ClassName, "TfmAQXExportMain");
        EXPECT_FALSE(seen.Title.isEmpty());
        EXPECT_TRUE(seen.Problems.isEmpty()) << seen.ClassName.toStdString() << ":\n"
                                             << seen.Problems.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Db, FormatDialogsTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

// Where a check box, radio button or push button draws its text.
QRect buttonTextArea(QAbstractButton* b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    if (qobject_cast<QCheckBox*>(b))
        return b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
    if (qobject_cast<QRadioButton*>(b))
        return b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
    if (auto* p = qobject_cast<QPushButton*>(b)) {
        if (p->autoDefault() || p->isDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        return b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    }
    return b->contentsRect();
}

QString cutText(QWidget* w, const QString& text, const QSize& needed)
{
    return describe(w, text) + QStringLiteral(" needs %1x%2, has %3x%4")
                                   .arg(needed.width())
                                   .arg(needed.height())
                                   .arg(w->width())
                                   .arg(w->height());
}

// The texts a dialog shows cut: labels, check boxes, radio buttons, buttons
// and group box titles whose text, measured with the control's font and
// wrapped where the control wraps, needs more room than the control has.
QStringList cutTexts(QWidget* dlg)
{
    QStringList cut;
    for (QWidget* w : dlg->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(dlg))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty())
                continue;
            // A wrapped label needs its longest word in width and its lines
            // in height at its width; an unwrapped one its whole text.
            const QSize needed = l->wordWrap() ? QSize(l->minimumSizeHint().width(), l->heightForWidth(l->width()))
                                               : l->sizeHint();
            if (needed.width() > l->width() || needed.height() > l->height())
                cut << cutText(l, l->text(), needed);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().isEmpty())
                continue;
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.textAlignment = g->alignment();
            opt.lineWidth = 1;
            opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            if (g->isCheckable())
                opt.subControls |= QStyle::SC_GroupBoxCheckBox;
            if (g->isFlat())
                opt.features |= QStyleOptionFrame::Flat;
            const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            if (!g->rect().contains(title))
                cut << cutText(g, g->title(), QSize(title.right() + 1, title.bottom() + 1));
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty())
                continue;
            const QRect area = buttonTextArea(b);
            const int flags = Qt::TextShowMnemonic | (b->hasHeightForWidth() ? Qt::TextWordWrap : 0);
            const QRect room(0, 0, area.width(), INT_MAX / 4);
            QSize needed = b->fontMetrics().boundingRect(room, flags, b->text()).size();
            if (!b->icon().isNull())
                needed.rwidth() += b->iconSize().width() + 4;
            if (needed.width() > area.width() || needed.height() > area.height())
                cut << cutText(b, b->text(), needed + (b->size() - area.size()));
        }
    }
    return cut;
}

// The named controls made to wrap their text: wrapping is on, and a text
// longer than the control is wide shows on more than one line.
QStringList unwrapped(QWidget* dlg, const QStringList& names)
{
    QStringList problems;
    for (const QString& name : names) {
        auto* w = dlg->findChild<QWidget*>(name);
        if (!w) {
            problems << QStringLiteral("no control ") + name;
            continue;
        }
        QString text;
        int width = 0;
        bool wraps = false;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            text = l->text();
            width = l->contentsRect().width();
            wraps = l->wordWrap();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            text = b->text();
            width = buttonTextArea(b).width();
            wraps = b->hasHeightForWidth();
        }
        const QFontMetrics fm = w->fontMetrics();
        if (!wraps)
            problems << name + QStringLiteral(" does not wrap its text");
        else if (fm.horizontalAdvance(text) > width && w->height() < 2 * fm.lineSpacing())
            problems << name + QStringLiteral(" shows its long text on one line");
    }
    return problems;
}

// Controls made to wrap their text, by the class of their dialog.
const QMap<QString, QStringList>& wordWrapped()
{
    static const QMap<QString, QStringList> controls = {
        {"TCvnFrmMsgDlg", {"lblMsg", "lblConfirmation"}},
        {"TfmWait", {"Label1"}},
        {"TFrm_UpdateValues", {"lblTop"}},
        {"TFrm_RAGImport", {"Label1"}},
        {"TFrm_NiWaDABImport", {"chbxCatAuto"}},
    };
    return controls;
}

// One row of the table of dialogs: Open shows the dialog (or the dialogs on
// one road, such as an export's well selection and then its dialog) as the
// program does, hands each to the inspector while it shows, and closes it.
using TInspect = std::function<void(QWidget*)>;
struct ScreenRow {
    QString Name;
    std::function<void(const TInspect&)> Open;
};

class SmallScreenTest : public FormatDialogsTest {
protected:
    // An empty project catalog, which the main window lists.
    void SetUp() override
    {
        ASSERT_TRUE(FAdmin.isValid());
        QString script, error;
        ASSERT_TRUE(demoadmin::ReadScript(ORVILEX_SCHEMA_DIR, "catalog.sql", script, error));
        ASSERT_TRUE(demoadmin::BuildSQLiteFile(FAdmin.filePath("Projects.sqlite"), {script}, error))
            << error.toStdString();
        FormatDialogsTest::SetUp();
    }
};

TEST_P(SmallScreenTest, EveryDialogFitsTheScreenAndShowsItsTextsWhole)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->geometry().size(), QSize(1024, 768)) << "the dialog tests run on a screen of 1024x768";
    ScriptedInteraction ui; // no dialog may ask anything on opening

    std::vector<ScreenRow> rows;
    for (const TExchangeFormatEntry& f : ExchangeFormats()) {
        if (f.ImportEnabled)
            rows.push_back({QStringLiteral("import-%1").arg(f.Id), [id = f.Id](const TInspect& inspect) {
                                inspectNextDialog(inspect);
                                EXPECT_TRUE(ExecuteImportDialog(id, nullptr));
                            }});
        // The well selection shows the key's start caption.
        if (f.ExportEnabled)
            rows.push_back({QStringLiteral("export-%1").arg(f.ExportKey.toLower()), [f](const TInspect& inspect) {
                                EXPECT_TRUE(openExport(f, inspect, inspect));
                            }});
    }
    rows.push_back({"main-window", [](const TInspect& inspect) {
                         TFrm_LandesExport w;
                         w.SetTerminateHandler([] { ADD_FAILURE() << "the main window ended the program"; });
                         w.show();
                         QApplication::processEvents();
                         inspect(&w);
                     }});
    rows.push_back({"update-values", [](const TInspect& inspect) {
                         inspectNextDialog(inspect);
                         StartValueUpdate(DM->conAQX, QString(), "1", QString(), {udtLevel}, false, false, false,
                                          QString());
                     }});
    rows.push_back({"message-box", [](const TInspect& inspect) {
                         TCvnFrmMsgDlg dlg;
                         dlg.setWindowTitle("Orvilex");
                         dlg.Init("Die Zuordnungsdatei \"C:\\Daten\\Zuordnungen\\NiWaDaB_Zuordnung.xls\" "
                                  "enthält kein Blatt \"Parameter\"; die Parameter der Importdatei können ihr "
                                  "nicht zugeordnet werden und werden beim Import übergangen.",
                                  "Soll der Import trotzdem gestartet werden? Die übergangenen Werte werden in der "
                                  "Fehlerliste genannt.",
                                  mtConfirmation, mbYesNo);
                         inspectNextDialog(inspect);
                         dlg.exec();
                     }});
    rows.push_back({"wait", [](const TInspect& inspect) {
                         InstallWaitWindow();
                         ShowWait(TImportRun::WaitNotice(), true);
                         inspect(dynamic_cast<QWidget*>(WaitView()));
                         HideWait();
                         SetWaitViewFactory(nullptr);
                     }});
    rows.push_back({"message-list", [](const TInspect& inspect) {
                         TFrm_MessageList frm;
                         frm.setWindowTitle("Import-Meldungen");
                         frm.setLines({"Hinweis: Für das Probenahmeverfahren \"PN-12\" wurde in der Zuordnungsdatei "
                                       "keine Bezeichnung aus Aquenta gefunden",
                                       "Fehler: Messstelle \"4711\" nicht gefunden"});
                         inspectNextDialog(inspect);
                         frm.exec();
                     }});
    rows.push_back({"debug-output", [](const TInspect& inspect) {
                         TFrmDebOutput w;
                         w.show();
                         inspect(&w);
                     }});
    rows.push_back({"spreadsheet-preview", [](const TInspect& inspect) {
                         TXlsWorkbook wb;
                         wb.Sheet(0).SetName("Proben");
                         wb.Sheet(0).SetAsString(0, 0, "Messstelle");
                         TFrm_XLS4Viewer viewer;
                         viewer.SetStream(wb.SaveToStream());
                         inspectNextDialog(inspect);
                         viewer.exec();
                     }});

    QSet<QString> classes;
    for (const ScreenRow& row : rows) {
        SCOPED_TRACE(row.Name.toStdString());
        int shown = 0;
        row.Open([&](QWidget* w) {
            ASSERT_NE(w, nullptr);
            ++shown;
            const QString cls = QString::fromLatin1(w->metaObject()->className());
            classes << cls;
            testsupport::SaveDialogImage(w, QStringLiteral("screen-%1-%2").arg(row.Name, cls));
            QStringList problems;
            const QRect room = w->screen()->availableGeometry();
            if (!room.contains(w->frameGeometry()))
                problems << QStringLiteral("the window (%1x%2 at %3,%4) does not fit the screen")
                                .arg(w->frameGeometry().width())
                                .arg(w->frameGeometry().height())
                                .arg(w->frameGeometry().x())
                                .arg(w->frameGeometry().y());
            problems << cutTexts(w) << unwrapped(w, wordWrapped().value(cls));
            EXPECT_TRUE(problems.isEmpty()) << cls.toStdString() << ":\n" << problems.join('\n').toStdString();
        });
        EXPECT_GT(shown, 0) << "no dialog opened";
    }
    for (auto it = wordWrapped().begin(); it != wordWrapped().end(); ++it)
        EXPECT_TRUE(classes.contains(it.key())) << it.key().toStdString() << " not opened";
}

// The layout does not depend on the database.
INSTANTIATE_TEST_SUITE_P(Db, SmallScreenTest, ::testing::Values(testsupport::DbKind::SQLite),
                         testsupport::DbKindName);

} // namespace
