// The application object: the forms it owns, the message loop, and the report of an error
// that escapes an event handler.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Graphics.h"

class TCustomForm;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();
    // Creates the form with `reference` set before its construction begins, so that code run
    // while it is built reaches it. The first form becomes the main form.
    template <typename T>
    void CreateForm(T*& reference) {
        pendingReference_ = reinterpret_cast<void**>(&reference);
        T* form = new T(this);
        pendingReference_ = nullptr;
        reference = form;
        // The main form is known only once it is complete: while it is read, components that
        // ask for it find none.
        if (mainForm_ == nullptr) mainForm_ = form;
    }
    // Called by a form's constructor, before it builds anything.
    void RegisterFormUnderConstruction(TCustomForm* form);
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    TCustomForm* MainForm() const { return mainForm_; }
    bool ShowMainForm = true;
    std::uintptr_t Handle() const { return handle_; }
    TIcon* Icon() const { return icon_.get(); }
    TNotifyEvent OnActivate;
    std::string Title() const;

    // Runs an event handler: an exception that escapes it is reported, and every form's
    // changed pixels are drawn afterwards.
    void Dispatch(const std::function<void()>& handler);
    // The default error report: a message box with the error's text, opened from the message
    // loop once the failing handler has returned (so that the timers keep ticking under it).
    // One at a time: while a box is waiting or open, a further error goes to standard error.
    // Both show the whole text, a NUL byte as "\0"; OnErrorReported gets it as it is.
    void HandleException(std::exception_ptr error);
    void ShowException(const std::string& message);
    // Set by an embedding (tests) to follow every reported error.
    std::function<void(const std::string&)> OnErrorReported;
    // The window system is ending (session over, display gone); run before the loop ends.
    std::function<void()> OnEndSession;

    void FlushAllPaints();
    void NoteFormDestroyed(TCustomForm* form);
    void Activate();  // the application became the active one

private:
    TCustomForm* mainForm_ = nullptr;
    void** pendingReference_ = nullptr;
    bool terminated_ = false;
    bool reporting_ = false;
    void OpenErrorBox(const std::string& message);
    std::uintptr_t handle_;
    std::unique_ptr<TIcon> icon_;
    std::vector<TCustomForm*> forms_;
    friend class TCustomForm;
};

extern TApplication* Application;

// Default title: the program file's name without directory, cut at its first dot, every
// letter after the first in lower case.
std::string DefaultApplicationTitle(const std::string& programPath);
void SetProgramPath(const std::string& path);
