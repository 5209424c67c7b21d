/*
 * Turns the service's result codes into the fixed names that AdsManager puts in its debug text and
 * log lines. The views point at string literals, so they stay valid for the whole run and callers
 * may keep them.
 */
#include "hud/AdvertisingService.h"

namespace quarrow {

std::string_view ToString(AdInitError kind) {
    switch (kind) {
        case AdInitError::InvalidArgument:
            return "InvalidArgument";
        case AdInitError::InternalError:
            return "InternalError";
    }
    // The switch has no default, which lets a compiler warn about an enumerator without a case; a
    // value outside the enumeration ends up here.
    return "Unknown";
}

std::string_view ToString(AdLoadError kind) {
    switch (kind) {
        case AdLoadError::NotInitialized:
            return "NotInitialized";
        case AdLoadError::InvalidArgument:
            return "InvalidArgument";
        case AdLoadError::NoFill:
            return "NoFill";
        case AdLoadError::InternalError:
            return "InternalError";
    }
    return "Unknown";
}

std::string_view ToString(AdShowError kind) {
    switch (kind) {
        case AdShowError::NotInitialized:
            return "NotInitialized";
        case AdShowError::NotReady:
            return "NotReady";
        case AdShowError::InvalidArgument:
            return "InvalidArgument";
        case AdShowError::AlreadyShowing:
            return "AlreadyShowing";
        case AdShowError::InternalError:
            return "InternalError";
    }
    return "Unknown";
}

std::string_view ToString(AdShowCompletion completion) {
    return completion == AdShowCompletion::Completed ? "Completed" : "Skipped";
}

}  // namespace quarrow
