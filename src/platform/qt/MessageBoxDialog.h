// The program's message boxes, with French buttons, above every other window.
#pragma once

#include <QMessageBox>
#include <memory>
#include <string>

#include "platform/Windows.h"

namespace platform {

// A box ready to run: title, plain text, icon by type; "OK", or "&Oui" (the default) and
// "&Non" (what Escape and closing the box answer).
std::unique_ptr<QMessageBox> CreateMessageBox(const std::string& title, const std::string& text, DialogType type,
                                              DialogButtons buttons);
// Runs the box in its own loop (timers keep ticking) and answers mrOk, mrYes or mrNo.
int RunMessageBox(QMessageBox& box, DialogButtons buttons);

}  // namespace platform
