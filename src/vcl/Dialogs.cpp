/*
 * Turns message requests into calls to the window system's message box, choosing its title, icon
 * and buttons.
 */
#include "vcl/Dialogs.h"

#include "vcl/Forms.h"

void ShowMessage(const std::string& text) {
    platform::WindowSystem().MessageBox(Application->Title(), text, platform::DialogType::Information,
                                        platform::DialogButtons::Ok);
}

// The last argument, the help context, is ignored.
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int) {
    // A Yes/No box needs both bits: mbYes | mbNo is 3 and gives YesNo, while mbYes alone gives a
    // single OK button.
    const bool yesNo = (buttons & mbYes) != 0 && (buttons & mbNo) != 0;
    const char* title = type == TMsgDlgType::mtConfirmation ? "Confirmation"
                        : type == TMsgDlgType::mtError      ? "Erreur"
                                                            : "Information";
    platform::DialogType kind = type == TMsgDlgType::mtConfirmation ? platform::DialogType::Confirmation
                                : type == TMsgDlgType::mtError      ? platform::DialogType::Error
                                                                    : platform::DialogType::Information;
    return platform::WindowSystem().MessageBox(title, text, kind,
                                               yesNo ? platform::DialogButtons::YesNo : platform::DialogButtons::Ok);
}
