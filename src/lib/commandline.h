#pragma once
// Command-line switches: "-NAME" or "-NAME:value", names compared in upper
// case. The arguments are read once per run. An invalid argument stops the
// reading there; its error text is kept so the start-up can show it, and the
// switches read before it still count.

#include <QStringList>
#include <optional>

// Tests set the arguments (program name excluded); nullopt: the process's own.
// Setting them forgets an earlier reading.
void SetCommandLineArguments(std::optional<QStringList> arguments);

// Reads the switches unless already done; false when an argument was invalid.
bool ParseCommandLine();
// "Ungültiger Kommandozeilenparameter \"%s\"" for the invalid argument, else empty.
QString CommandLineError();
// The switch was given (name without minus sign, any case).
bool HasSwitch(const QString& name);
// The switch names read, upper-cased, in order.
QStringList SwitchNames();
// Shows the error of an invalid argument in the own message box (start-up),
// unless a developer settings file or a debugger means the switches are not
// read at all.
void ReportCommandLineError();
