/*
 * Switches three C locale categories to German for the life of an object and puts the saved ones
 * back when it goes.
 */
#include "germandesktop.h"

#include <QtGlobal>

namespace testsupport {

namespace {

constexpr int Categories[3] = {LC_NUMERIC, LC_COLLATE, LC_CTYPE};

} // namespace

GermanDesktopLocale::GermanDesktopLocale()
{
    // A null name only asks for the current locale. The answer is copied, because later setlocale
    // calls may overwrite the string it points to.
    for (int i = 0; i < 3; ++i)
        FSaved[i] = std::setlocale(Categories[i], nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            std::setlocale(LC_COLLATE, name);
            std::setlocale(LC_CTYPE, name);
            FActive = true;
            break;
        }
    }
}

GermanDesktopLocale::~GermanDesktopLocale()
{
    for (int i = 0; i < 3; ++i)
        std::setlocale(Categories[i], FSaved[i].constData());
}

bool germanLocaleRequired()
{
    return qEnvironmentVariable("CI") == "true";
}

} // namespace testsupport
