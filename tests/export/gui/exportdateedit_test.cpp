// The date fields of the export dialogs driven by keyboard: dates typed as a
// whole, a field emptied again, Tab leaving an empty field.

#include "export/gui/exportdialogparts.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Each character goes straight to the widget as a press and release pair through sendEvent, so
// neither focus nor a shown window is needed. The key code is 0 and the text alone carries the
// character; keys without text go through pressKey.
void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void pressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Delivers the focus-out event alone, without moving the focus, because the windows of the first
// two tests are never shown. The tests read a typed date only after this call.
void leave(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

} // namespace

TEST(ExportDateEdit, TypedDatesAreReadAsTheProgramReadsDates)
{
    struct Case {
        const char* typed;
        QDate expected; // invalid: the field stays empty
    };
    // A two-digit year is widened ("1.1.19" is 1 January 2019) and the separators may be missing
    // ("01012019"). A day the month lacks, or an entry without a day, leaves the field empty,
    // which reads as 0.
    const Case cases[] = {
        {"01.01.2019", QDate(2019, 1, 1)}, {"1.1.19", QDate(2019, 1, 1)},   {"31.12.2024", QDate(2024, 12, 31)},
        {"01012019", QDate(2019, 1, 1)},   {"29.2.2024", QDate(2024, 2, 29)}, {"31.02.2019", QDate()},
        {"12.2019", QDate()},              {"", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QWidget window;
        QDateEdit* edit = MakeExportDateEdit("edStartRange", &window);
        typeText(edit, QString::fromLatin1(c.typed));
        leave(edit);
        if (c.expected.isValid()) {
            EXPECT_EQ(ExportDateOfEdit(edit), FromQDate(c.expected));
            EXPECT_EQ(edit->text(), c.expected.toString("dd.MM.yyyy"));
        } else {
            EXPECT_EQ(ExportDateOfEdit(edit), 0);
        }
    }
}

TEST(ExportDateEdit, LettersAreNotTakenAndAFieldCanBeEmptiedAgain)
{
    QWidget window;
    QDateEdit* edit = MakeExportDateEdit("edEndRange", &window);
    // The letters x and a are dropped, so "1.1.2020" remains.
    typeText(edit, "x1a.1.2020");
    leave(edit);
    EXPECT_EQ(ExportDateOfEdit(edit), FromQDate(QDate(2020, 1, 1)));

    edit->findChild<QLineEdit*>()->selectAll();
    pressKey(edit, Qt::Key_Backspace);
    leave(edit);
    EXPECT_EQ(ExportDateOfEdit(edit), 0);

    SetExportDateOfEdit(edit, QDate(2021, 3, 4));
    EXPECT_EQ(edit->text(), "04.03.2021");
    SetExportDateOfEdit(edit, QDate());
    EXPECT_EQ(ExportDateOfEdit(edit), 0);
}

TEST(ExportDateEdit, TabLeavesAnEmptyField)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Both pointers are set by MakeTimeRangeGroup and must not be used before that call.
    QDateEdit* start = nullptr;
    QDateEdit* end = nullptr;
    layout->addWidget(MakeTimeRangeGroup("gbRange", &window, start, end));
    auto* button = new QPushButton("Start", &window);
    layout->addWidget(button);
    // Qt gives keyboard focus only within the active window, so showing and activating come before
    // setFocus.
    window.show();
    QApplication::setActiveWindow(&window);
    start->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(start->hasFocus());

    pressKey(start, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(end->hasFocus());
    pressKey(end, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(button->hasFocus());
    // Tabbing through must not fill in a date.
    EXPECT_EQ(ExportDateOfEdit(start), 0);
}
