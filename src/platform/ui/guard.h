#pragma once
// The application's last line for errors: an exception that reaches an entry
// point of a dialog is shown in the own message box (as an error with OK) and
// the program goes on.

#include <functional>

// Runs the action; an escaping exception is shown and swallowed. Returns false
// when one escaped.
bool GuardedCall(const std::function<void()>& action);
// Shows the exception being handled (call inside a catch block).
void ShowCurrentException();
