/*
 * Gives each ErrorCode the name and the HTTP status that stand for it. The two switches are
 * independent, so a new code needs a case in both; a value matching no case falls back to
 * "internal" and 500.
 */
#include "service/service_error.h"

namespace sw::service {

const char* ErrorCodeName(ErrorCode code) {
    switch (code) {
        case ErrorCode::InvalidArgument:
            return "invalid-argument";
        case ErrorCode::Unauthenticated:
            return "unauthenticated";
        case ErrorCode::PermissionDenied:
            return "permission-denied";
        case ErrorCode::NotFound:
            return "not-found";
        case ErrorCode::FailedPrecondition:
            return "failed-precondition";
        case ErrorCode::PayloadTooLarge:
            return "payload-too-large";
        case ErrorCode::ResourceExhausted:
            return "resource-exhausted";
        case ErrorCode::Internal:
            return "internal";
        case ErrorCode::Unavailable:
            return "unavailable";
    }
    // With no default label above, compilers that check enum switches can report a missing case.
    return "internal";
}

int ErrorCodeStatus(ErrorCode code) {
    switch (code) {
        case ErrorCode::InvalidArgument:
            return 400;
        case ErrorCode::Unauthenticated:
            return 401;
        case ErrorCode::PermissionDenied:
            return 403;
        case ErrorCode::NotFound:
            return 404;
        // 409 is Conflict; HTTP ties 412 to conditional request headers such as If-Match.
        case ErrorCode::FailedPrecondition:
            return 409;
        case ErrorCode::PayloadTooLarge:
            return 413;
        case ErrorCode::ResourceExhausted:
            return 429;
        case ErrorCode::Internal:
            return 500;
        case ErrorCode::Unavailable:
            return 503;
    }
    return 500;
}

}  // namespace sw::service
