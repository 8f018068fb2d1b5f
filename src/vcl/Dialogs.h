// Modal message boxes.
#pragma once

#include <string>

#include "platform/Windows.h"

enum class TMsgDlgType { mtConfirmation, mtInformation, mtError };
enum TMsgDlgBtn { mbYes = 1, mbNo = 2 };
using TMsgDlgButtons = int;
using platform::mrNo;
using platform::mrOk;
using platform::mrYes;
using platform::mrNone;
using platform::mrCancel;

// A box with the application's title and one "OK" button.
void ShowMessage(const std::string& text);
// For mtConfirmation with mbYes and mbNo: caption "Confirmation", a question icon, "&Oui" as the
// default button, "&Non" taken by Escape. Returns the modal result.
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);
