/*
 * Keeps one process-wide exception reporter and the helpers that turn a caught exception into its
 * report text. RunGuarded wraps a handler so that whatever it throws is converted through
 * CaughtExceptionWhat and ExceptionText and handed to ReportException, which falls back to stderr.
 */
#include "platform/Barrier.h"

#include <cstdio>
#include <exception>

namespace platform {
namespace {

const char* const kOperationStopped = "予期しないエラーが起きたため、実行中の操作を中止しました";
const char* const kUnknownException = "原因の分からない例外";

// The reporter is a function-local static, so it is built on first use, whatever the order in
// which other statics are initialised.
TExceptionReporter& Reporter()
{
    static TExceptionReporter reporter;
    return reporter;
}

}  // namespace

void SetExceptionReporter(TExceptionReporter reporter)
{
    Reporter() = std::move(reporter);
}

// The stderr line is written when no reporter is set or when the reporter itself threw.
void ReportException(const std::string& message)
{
    // The reporter itself must not throw into the loop either.
    try {
        if (Reporter()) {
            Reporter()(message);
            return;
        }
    } catch (...) {
    }
    std::fprintf(stderr, "tivalo: unhandled exception: %s\n", message.c_str());
    std::fflush(stderr);
}

// An empty fn counts as success.
bool RunGuarded(const std::function<void()>& fn) noexcept
{
    try {
        if (fn)
            fn();
        return true;
    } catch (...) {
        ReportException(ExceptionText(CaughtExceptionWhat()));
    }
    return false;
}

std::string ExceptionText(const std::string& what)
{
    return ExceptionText(kOperationStopped, what);
}

std::string ExceptionText(const std::string& failed, const std::string& what)
{
    return failed + "（" + what + "）。";
}

// Rethrowing is the only way to test the type of an exception_ptr. A null or empty what() gives
// the unknown-exception text.
std::string CaughtExceptionWhat()
{
    const std::exception_ptr caught = std::current_exception();
    if (!caught)
        return kUnknownException;
    try {
        std::rethrow_exception(caught);
    } catch (const std::exception& e) {
        const char* what = e.what();
        return what && *what ? what : kUnknownException;
    } catch (...) {
    }
    return kUnknownException;
}

}  // namespace platform
