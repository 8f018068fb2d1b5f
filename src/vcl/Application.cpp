#include "vcl/Application.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/Services.h"
#include "platform/Shell.h"
#include "platform/Windows.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "vcl/Screen.h"

TApplication* Application = nullptr;

namespace {
std::string& programPath() {
    static std::string path = "lignoscope";
    return path;
}
}  // namespace

void SetProgramPath(const std::string& path) { programPath() = path; }

std::string DefaultApplicationTitle(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

TApplication::TApplication() : TComponent(nullptr), handle_(platform::CreateChildWindowHandle(0)),
                               icon_(std::make_unique<TIcon>()) {
    Application = this;
    platform::RegisterApplicationWindow(handle_);
    if (Screen == nullptr) Screen = new TScreen;
}

TApplication::~TApplication() {
    // Forms and their components are freed first (the tray icon is removed then).
    ComponentState().Include(TComponentStateFlag::Destroying);
    while (!Components().empty()) delete Components().back();
    platform::DestroyWindowHandle(handle_);
    if (Application == this) Application = nullptr;
    delete Screen;
    Screen = nullptr;
}

void TApplication::Initialize() {}

void TApplication::RegisterFormUnderConstruction(TCustomForm* form) {
    forms_.push_back(form);
    if (pendingReference_ != nullptr) {
        *pendingReference_ = form;
        pendingReference_ = nullptr;
    }
}

void TApplication::NoteFormDestroyed(TCustomForm* form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::Run() {
    if (mainForm_ != nullptr && ShowMainForm) mainForm_->SetVisible(true);
    FlushAllPaints();
    if (!terminated_) platform::WindowSystem().RunMessageLoop();
}

void TApplication::Terminate() {
    terminated_ = true;
    platform::WindowSystem().QuitMessageLoop(0);
}

std::string TApplication::Title() const { return DefaultApplicationTitle(programPath()); }

void TApplication::Dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        HandleException(std::current_exception());
    }
    FlushAllPaints();
}

void TApplication::HandleException(std::exception_ptr error) {
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = ErrorText(e);
    } catch (...) {
        message = "Exception inconnue";
    }
    ShowException(message);
}

void TApplication::ShowException(const std::string& message) {
    if (OnErrorReported) OnErrorReported(message);
    const std::string shown = WithVisibleNulBytes(message);
    if (reporting_) {
        std::fprintf(stderr, "%s\n", shown.c_str());
        return;
    }
    // The box runs a loop of its own until it is answered. Opened here it would sit on top of
    // the handler that failed, and a timer is not fired again while its handler is on the
    // stack: an error from a tick would stop the count until someone clicked OK. The box opens
    // from the message loop once the handler has returned; until it is closed, further errors
    // go to standard error.
    reporting_ = true;
    platform::WindowSystem().Post([this, shown] { OpenErrorBox(shown); });
}

void TApplication::OpenErrorBox(const std::string& message) {
    try {
        platform::WindowSystem().MessageBox(Title(), message, platform::DialogType::Error,
                                            platform::DialogButtons::Ok);
    } catch (...) {
        reporting_ = false;
        throw;
    }
    reporting_ = false;
}

void TApplication::FlushAllPaints() {
    for (TCustomForm* f : forms_) f->FlushPaint();
}

void TApplication::Activate() {
    Dispatch([this] {
        if (OnActivate) OnActivate(this);
    });
}
