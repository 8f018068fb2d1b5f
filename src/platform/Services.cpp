/*
 * Holds the single mutable set of service pointers, null until installed.
 */
#include "platform/Services.h"

namespace platform {

Services& Current() {
    static Services services;
    return services;
}

}  // namespace platform
