/*
 * Drives real modal Qt dialogs without a user and checks what the program's dialog calls show and
 * return. Each check first queues an answer with whenShown, then makes the blocking call; the
 * answer runs inside the dialog's own event loop, records what it sees and closes the dialog. The
 * recorded values are compared only after the call has returned. The message box cases go through
 * the globally installed interaction, while the save dialog is called on the object directly.
 */
#include "platform/ui/gui/qtinteraction.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs `answer` on the modal window once it shows.
template <class Dialog>
void whenShown(std::function<void(Dialog*)> answer)
{
    // The timer fires only when an event loop runs, which the modal dialog starts itself, so this
    // must be called before the blocking call. It answers one dialog; a second one needs a further
    // call. The lambda keeps its own copy of the answer.
    QTimer::singleShot(0, [answer] {
        auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "kein Dialog offen";
            // Closing a window of the wrong type lets the blocking call return, so the test fails
            // instead of hanging.
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        answer(dlg);
    });
}

TEST(QtInteraction, SimpleBoxCaptionsButtonsAndResults)
{
    struct Case {
        const char* name;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        QStringList captions; // in the order the box holds them
        const char* click;    // caption to click; nullptr: press Escape
        int result;
        const char* title;
    };
    const Case cases[] = {
        {"yes no cancel, no", mtConfirmation, mbYesNoCancel, {"Ja", "Nein", "Abbrechen"}, "Nein", mrNo, "Bestätigen"},
        {"ok cancel, ok", mtWarning, mbOKCancel, {"OK", "Abbrechen"}, "OK", mrOk, "Warnung"},
        {"escape answers cancel", mtError, mbYesNoCancel, {"Ja", "Nein", "Abbrechen"}, nullptr, mrCancel, "Fehler"},
        {"escape without cancel answers no", mtInformation, mbYesNo, {"Ja", "Nein"}, nullptr, mrNo, "Information"},
        {"no buttons still offers ok", mtInformation, TMsgDlgButtons{}, {"OK"}, "OK", mrOk, "Information"},
    };
    TQtInteraction qt;
    // MessageDlg finds its dialogs through this global pointer. The object is local to the test,
    // so the previous pointer must go back before the test ends.
    IInteraction* previous = SetInteraction(&qt);
    for (const Case& c : cases) {
        QStringList captions;
        QString title;
        QString text;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            for (QAbstractButton* b : box->buttons())
                captions << b->text();
            if (c.click) {
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == QString::fromUtf8(c.click))
                        b->click();
            } else {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &esc);
            }
        });
        EXPECT_EQ(MessageDlg("Datei \"x.xml\" fehlt", c.type, c.buttons), c.result) << c.name;
        // Sorting both lists makes the check cover which captions appear, not their order.
        captions.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(captions, expected) << c.name;
        EXPECT_EQ(title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(text, "Datei \"x.xml\" fehlt") << c.name;
    }
    SetInteraction(previous);
}

TEST(QtInteraction, FileFiltersInQtForm)
{
    // The input alternates label and pattern, split by bars. "*.*" becomes "*", and semicolons
    // between patterns become blanks.
    EXPECT_EQ(QtFileFilters("Text-Dateien|*.txt|Alle Dateien|*.*"),
              (QStringList{"Text-Dateien (*.txt)", "Alle Dateien (*)"}));
    EXPECT_EQ(QtFileFilters("Excel|*.xls;*.xlsx"), QStringList{"Excel (*.xls *.xlsx)"});
    EXPECT_EQ(QtFileFilters("*.csv|*.csv"), QStringList{"*.csv (*.csv)"});
    EXPECT_TRUE(QtFileFilters(QString()).isEmpty());
}

TEST(QtInteraction, SaveDialogTakesFilterFolderAndDefaultExtension)
{
    QTemporaryDir tmp;
    TQtInteraction qt;
    TFileRequest r;
    r.caption = "Export speichern";
    r.initialDir = tmp.path();
    r.filter = "Text-Dateien|*.txt|Alle Dateien|*.*";
    // The index counts from 1, so 2 picks "Alle Dateien (*)", as checked below.
    r.filterIndex = 2;
    r.defaultExt = "txt";
    QStringList filters;
    QString selectedFilter;
    QString title;
    whenShown<QFileDialog>([&](QFileDialog* dlg) {
        filters = dlg->nameFilters();
        selectedFilter = dlg->selectedNameFilter();
        title = dlg->windowTitle();
        // The name has no extension and the chosen filter accepts everything, so the ".txt" in the
        // result comes from defaultExt.
        dlg->selectFile(tmp.path() + "/bericht");
        // QFileDialog declares accept as protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(dlg, "accept"); // the button a user presses
    });
    EXPECT_EQ(qt.saveFileName(r), tmp.path() + "/bericht.txt");
    EXPECT_EQ(filters, (QStringList{"Text-Dateien (*.txt)", "Alle Dateien (*)"}));
    EXPECT_EQ(selectedFilter, "Alle Dateien (*)");
    EXPECT_EQ(title, "Export speichern");

    whenShown<QFileDialog>([](QFileDialog* dlg) { dlg->reject(); });
    EXPECT_EQ(qt.saveFileName(r), QString()); // cancelled
}

} // namespace
