// The screen the forms are shown on.
#pragma once

class TScreen {
public:
    int Width() const;
    int Height() const;
};

extern TScreen* Screen;
