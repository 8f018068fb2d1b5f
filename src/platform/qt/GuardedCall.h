// Exceptions must not cross Qt's event loop: a call into the program from an event handler
// reports what escapes it on standard error, in the program's language and with the error's
// whole text, and carries on.
#pragma once

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "rtl/SysUtils.h"

namespace platform {

template <typename F>
void GuardedCall(const char* where, F&& call) {
    try {
        std::forward<F>(call)();
    } catch (const std::exception& e) {
        const std::string text = WithVisibleNulBytes(ErrorText(e));
        std::fprintf(stderr, "lignoscope: %s : %s\n", where, text.c_str());
    } catch (...) {
        std::fprintf(stderr, "lignoscope: %s : Exception inconnue\n", where);
    }
}

}  // namespace platform
