#pragma once
// Stopping the server processes that test helpers start.
#include <memory>

class QProcess;

namespace helpers {

// Asks the process to end (SIGTERM), kills it when it does not within 3 s,
// waits for it and releases it. Nothing happens for an empty pointer.
void StopChild(std::unique_ptr<QProcess>& process);

}  // namespace helpers
