// The text form-resource reader on arbitrary text: it builds the form or raises the program's
// own error naming the line, never anything else; whatever it created goes with the form.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/fake/FakePlatform.h"
#include "rtl/SysUtils.h"
#include "vcl/Application.h"
#include "vcl/Forms.h"
#include "vcl/resource/FormLoader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Fonts and pictures need a GUI application; the offscreen platform needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    // Forms live on a platform and register with the application, as in the program.
    static platform::FakePlatform fakePlatform;
    static TApplication application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TForm form(nullptr);
    try {
        ReadFormResource(form, text);
    } catch (const Exception&) {
    }
    return 0;
}
