#pragma once
// The exception barrier: nothing thrown by a handler may cross the event
// loop. A caught exception is handed to the reporter and the loop goes on.
#include <functional>
#include <string>

namespace platform {

using TExceptionReporter = std::function<void(const std::string& message)>;

// Replaces the reporter; an empty function restores the default (stderr).
void SetExceptionReporter(TExceptionReporter reporter);

// Reports a message through the current reporter.
void ReportException(const std::string& message);

// Runs fn; an exception it throws is reported (ExceptionText) and
// swallowed. Returns false when fn threw.
bool RunGuarded(const std::function<void()>& fn) noexcept;

// The words of every report of a caught exception (Shift_JIS): the
// sentence that says what failed, then the exception's own text in
// brackets: failed + "（" + what + "）。". Without failed, the running
// operation was stopped ("予期しないエラーが起きたため、実行中の操作を中止しました").
std::string ExceptionText(const std::string& what);
std::string ExceptionText(const std::string& failed, const std::string& what);

// The own text of the exception being handled (call it in a catch block
// only): what() of a std::exception, else, and for an empty what(), the
// Japanese words for an exception of no known type.
std::string CaughtExceptionWhat();

}  // namespace platform
