// The program's own resources, compiled into it: the main window's form resource and the
// application icon.
#pragma once

#include <QImage>
#include <string>

// The text of a form resource by name ("TFORM1"); raises Exception for an unknown name.
std::string FormResourceText(const std::string& name);
// The application icon at the size closest to `size` pixels.
QImage MainIcon(int size);
