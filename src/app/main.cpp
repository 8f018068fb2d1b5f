#include "app/Unit1.h"
#include "platform/Services.h"

int main(int, char** argv) {
    SetProgramPath(argv[0]);
    platform::InstallLinuxServices();
    TApplication application;
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
