// The fake backend installed for as long as the object lives: a fake connection, version,
// registry pair and window system in place of whatever was installed, which comes back at the
// end. The class library expects a platform to be there whenever a form, timer or region
// exists, as the program's entry installs one before anything else: tests, the crash driver
// and the fuzz targets install this one.
#pragma once

#include "platform/Services.h"
#include "platform/fake/FakeConnectionState.h"
#include "platform/fake/FakeRegistry.h"
#include "platform/fake/FakeVersionQuery.h"
#include "platform/fake/FakeWindowSystem.h"

namespace platform {

class FakePlatform {
public:
    FakeConnectionState connection;
    FakeVersionQuery version;
    FakeRegistry dynData;
    FakeRegistry localMachine;
    FakeWindowSystem windows;

    FakePlatform() : saved_(Current()) {
        Services& s = Current();
        s.Connection = &connection;
        s.Version = &version;
        s.DynData = &dynData;
        s.LocalMachine = &localMachine;
        s.Windows = &windows;
    }
    ~FakePlatform() { Current() = saved_; }
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

private:
    Services saved_;
};

}  // namespace platform
