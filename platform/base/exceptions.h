// The exception type that carries the game's own message texts, apart from the rest of the
// basic classes so that the running game can raise it without the platform's headers.
#pragma once

#include <stdexcept>
#include <string>

// Every failure of the game is an Exception carrying the system's own message text.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& Msg) : std::runtime_error(Msg) {}
  std::string Message() const { return what(); }
};

// Formats a message with one %s, as the game's messages do ("Image '%s' not found").
std::string FormatMessage(const std::string& Pattern, const std::string& Arg);
