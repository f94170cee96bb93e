// Qt's own dialogs and buttons speak German in the program.

#include "lib/gui/tapplication.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

TEST(GermanQtTexts, StandardButtonsAndCalendarAreGerman)
{
    // Holds a copy of the default locale as it stands, since the month name check below depends on
    // the process-wide default being German.
    const QLocale before;
    ASSERT_TRUE(InstallGermanQtTexts(qApp)) << "Qt's German translation is not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), "Datei&name:");
    EXPECT_EQ(QLocale().monthName(3), "März");

    // Translators and the default locale outlive a test, so both are undone here for the tests
    // that follow.
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    QLocale::setDefault(before);
}
