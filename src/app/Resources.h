// The program's own resources, compiled into it: the main window's form resource and the
// application icon.
#pragma once

#include <string>
#include <string_view>

// The text of a form resource by name ("TFORM1"); raises Exception for an unknown name.
std::string FormResourceText(const std::string& name);
// The application icon's file (.ico, several sizes), for TIcon::LoadFromIconFile.
std::string_view MainIconFile();
