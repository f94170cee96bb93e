#pragma once
// The C library's locale of a German desktop (de_DE.UTF-8: decimal comma,
// German collation and letter case) for the length of a scope, whatever the
// program set at its start: what the program writes and reads must not
// depend on it.
#include <QByteArray>
#include <clocale>
#include <gtest/gtest.h>

namespace testsupport {

class GermanDesktopLocale {
public:
    GermanDesktopLocale();
    ~GermanDesktopLocale();
    GermanDesktopLocale(const GermanDesktopLocale&) = delete;
    GermanDesktopLocale& operator=(const GermanDesktopLocale&) = delete;

    // False when the machine has no German locale (scripts/setup makes it).
    bool Active() const { return FActive; }

private:
    bool FActive = false;
    QByteArray FSaved[3]; // LC_NUMERIC, LC_COLLATE, LC_CTYPE as they were
};

// True when a missing German locale must fail the test (CI=true) instead of
// skipping it.
bool germanLocaleRequired();

} // namespace testsupport

// Skips the test (fails it under CI=true) when the scope could not take the
// German locale.
#define REQUIRE_GERMAN_DESKTOP(scope)                                                                  \
    do {                                                                                               \
        if (!(scope).Active()) {                                                                       \
            if (testsupport::germanLocaleRequired())                                                   \
                FAIL() << "locale de_DE.UTF-8 missing (scripts/setup makes it)";                       \
            GTEST_SKIP() << "locale de_DE.UTF-8 missing (scripts/setup makes it)";                     \
        }                                                                                              \
    } while (0)
