// The format table walked end to end against a real project: every enabled
// import opens its dialog by format id, every enabled export opens the well
// selection by its key and, with a well marked, its export dialog. Each
// dialog is rendered into <build>/dialog-images/ while it is open, its focus
// chain is walked with Tab (on every page of its tab widgets) and its resizing
// tried, and then it is closed.

#include "app/datamodule.h"
#include "app/formattable.h"
#include "app/processobjects.h"
#include "export/exporttesting.h"
#include "export/gui/exportentry.h"
#include "export/gui/fmaqxexportmain.h"
#include "export/gui/markedrowsmodel.h"
#include "import/gui/importentry.h"
#include "lib/directories.h"
#include "lib/integerlist.h"
#include "support/dialogimage.h"
#include "support/scriptedinteraction.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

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

QString describe(QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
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

// The modal dialog that shows next: its class and title, its image and what
// keeps it from the keyboard or from growing, then closed.
struct OpenedDialog {
    QString ClassName;
    QString Title;
    QStringList Problems;
};
void saveAndCloseNextDialog(const QString& imageName, OpenedDialog& seen)
{
    QTimer::singleShot(0, [imageName, &seen] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        seen.ClassName = QString::fromLatin1(w->metaObject()->className());
        seen.Title = w->windowTitle();
        testsupport::SaveDialogImage(w, imageName);
        seen.Problems = layoutProblems(w);
        w->close();
    });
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
        saveAndCloseNextDialog(QStringLiteral("format-%1-import").arg(format.Id), seen);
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
        QTimer::singleShot(0, [&] {
            auto* sel = qobject_cast<TfmAQXExportMain*>(QApplication::activeModalWidget());
            if (!sel) {
                ADD_FAILURE() << "no selection dialog";
                return;
            }
            startCaption = sel->btnStartExp->text();
            selectionProblems = layoutProblems(sel);
            TMarkedRowsModel* wells = sel->WellMarks();
            const int row = wells->RowOfKey(1);
            if (row < 0) {
                ADD_FAILURE() << "no well 1 in the selection";
                sel->btnClose->click();
                return;
            }
            wells->setData(wells->index(row, 0), Qt::Checked, Qt::CheckStateRole);
            saveAndCloseNextDialog(QStringLiteral("format-%1-export").arg(format.ExportKey.toLower()), seen);
            sel->btnStartExp->click();
            sel->btnClose->click();
        });
        EXPECT_TRUE(ExecuteExportSelectionFor(format.ExportKey, "Testprojekt", nullptr));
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

} // namespace
