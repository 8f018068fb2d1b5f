/*
 * Asks the platform's window system for the screen's size on each call.
 */
#include "vcl/Screen.h"

#include "platform/Services.h"
#include "platform/Windows.h"

TScreen* Screen = nullptr;

int TScreen::Width() const { return platform::WindowSystem().ScreenWidth(); }

int TScreen::Height() const { return platform::WindowSystem().ScreenHeight(); }
