#include "vcl/Screen.h"

#include "platform/Services.h"
#include "platform/Windows.h"

TScreen* Screen = nullptr;

int TScreen::Width() const {
    return platform::Current().Windows != nullptr ? platform::WindowSystem().ScreenWidth() : 1024;
}

int TScreen::Height() const {
    return platform::Current().Windows != nullptr ? platform::WindowSystem().ScreenHeight() : 768;
}
