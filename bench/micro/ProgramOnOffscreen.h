// The program as its entry builds it — the Linux services (routing tables, interface counters),
// the Qt window system, the main form with its tray icon — on Qt's offscreen platform, in a
// working directory of its own. Its timers are stopped: the benchmarks call the ticks themselves.
#pragma once

#include <string>

namespace bench {

class ProgramOnOffscreen {
public:
    ProgramOnOffscreen(int& argc, char** argv);
    ~ProgramOnOffscreen();
    ProgramOnOffscreen(const ProgramOnOffscreen&) = delete;
    ProgramOnOffscreen& operator=(const ProgramOnOffscreen&) = delete;

    // Timer1Timer as its timer runs it, then the events it posted (the window's repaint).
    static void MonitorTick();
    // Timer2Timer likewise: the gauge step, the move, the repaint.
    static void MotionTick();
    // The whole skin in view (a click on the pointer) or only the pointer (the start, a move
    // over the skin): what is off the screen is not drawn.
    static void ShowWholeSkin(bool whole);
    // What the probe answers now on this machine's routing tables.
    static bool Connected();

private:
    std::string previousDir_;
    std::string dir_;
};

}  // namespace bench
