#pragma once

#include <stdexcept>
#include <string>

namespace sw::service {

// The codes a client sees; each maps to one HTTP status (docs/api.md).
enum class ErrorCode {
    InvalidArgument,
    Unauthenticated,
    PermissionDenied,
    NotFound,
    FailedPrecondition,
    PayloadTooLarge,
    ResourceExhausted,
    Internal,
    Unavailable,
};

const char* ErrorCodeName(ErrorCode code);
int ErrorCodeStatus(ErrorCode code);

// A refusal with a message meant for the player's log: it names the
// document or field at fault, never a secret.
class ServiceError : public std::runtime_error {
public:
    ServiceError(ErrorCode code, const std::string& message) : std::runtime_error(message), _code(code) {}
    ErrorCode Code() const { return _code; }

private:
    ErrorCode _code;
};

// A transaction lost a race (deadlock, unique key taken by a concurrent
// insert, serialization failure): the whole operation is run again.
class RetryableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The database cannot be reached.
class UnavailableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace sw::service
