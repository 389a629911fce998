#include "platform/Barrier.h"

#include <cstdio>
#include <exception>

namespace platform {
namespace {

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

bool RunGuarded(const std::function<void()>& fn) noexcept
{
    try {
        if (fn)
            fn();
        return true;
    } catch (const std::exception& e) {
        ReportException(e.what());
    } catch (...) {
        ReportException("unknown exception");
    }
    return false;
}

}  // namespace platform
