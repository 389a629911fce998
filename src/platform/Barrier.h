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

// Runs fn; an exception it throws is reported and swallowed.
// Returns false when fn threw.
bool RunGuarded(const std::function<void()>& fn) noexcept;

}  // namespace platform
