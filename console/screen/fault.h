#pragma once
// The program's one error route and the way it ends.

#include <stdexcept>
#include <string>

namespace nelto {

// A fault raised by a console operation or the settings file ("Illegal function call",
// "File not found", ...). The program flow catches it and rebuilds the screen.
class Fault : public std::runtime_error {
  public:
    explicit Fault(const std::string& message) : std::runtime_error(message) {}
};

// The message of a fault raised for an argument out of range.
inline constexpr const char* kIllegalFunctionCall = "Illegal function call";

// Thrown by endProgram: unwinds to main, which restores the display and exits with the status.
// Deliberately not a Fault, so the error route never catches it.
struct ProgramEnd {
    int status = 0;
};

}  // namespace nelto
