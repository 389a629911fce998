#pragma once
// Stopping the server processes that test helpers start, and running a
// piece of a test in a child process under a file-size limit.
#include <functional>
#include <memory>

class QProcess;

namespace helpers {

// Asks the process to end (SIGTERM), kills it when it does not within 3 s,
// waits for it and releases it. Nothing happens for an empty pointer.
void StopChild(std::unique_ptr<QProcess>& process);

// Runs fn in a forked child whose writes may not make any file longer than
// limitBytes: a write past the limit fails (EFBIG) after the file has been
// created and partly written, which no permission check can stand in for
// and which root cannot pass either (SIGXFSZ is ignored, so the child is not
// killed). Gives 1 when fn gave true, 0 when false, -1 when the child did
// not end normally.
int RunWithFileSizeLimit(long limitBytes, const std::function<bool()>& fn);

}  // namespace helpers
