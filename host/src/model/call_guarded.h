#pragma once
// Calls from the host into plug-in code (command Do, observer updates): plug-in code must not
// throw into the host, so an exception becomes kHostExceptionError and a line on standard error.

#include <cstdio>
#include <exception>

#include "host/error_utils.h"
#include "host/host_ids.h"

namespace host {

template <class F>
void CallGuarded(const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "host: exception in %s: %s\n", what, e.what());
        ErrorUtils::PMSetGlobalErrorCode(kHostExceptionError);
    } catch (...) {
        std::fprintf(stderr, "host: exception in %s\n", what);
        ErrorUtils::PMSetGlobalErrorCode(kHostExceptionError);
    }
}

}  // namespace host
