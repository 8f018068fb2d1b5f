// Exceptions must not cross Qt's event loop: a call into the program from an event handler
// reports what escapes it and carries on.
#pragma once

#include <cstdio>
#include <exception>
#include <utility>

namespace platform {

template <typename F>
void GuardedCall(const char* where, F&& call) {
    try {
        std::forward<F>(call)();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lignoscope: %s: %s\n", where, e.what());
    } catch (...) {
        std::fprintf(stderr, "lignoscope: %s: unknown exception\n", where);
    }
}

}  // namespace platform
