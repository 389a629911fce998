#pragma once
// Exceptions of the support code. They mark a value the program cannot use
// (a date that is not a real date, a number out of a table's range); like
// every exception they abandon only the current event: the barrier around
// each handler (platform/Barrier.h) catches and reports them.
#include <stdexcept>
#include <string>

// A value that cannot be converted (a date that is not a real date).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A number outside the range an operation accepts.
class ERangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
