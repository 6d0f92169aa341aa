// Tavrin: watch, tune and record TV from the capture box. The program's
// global objects, built in this order before main runs and destroyed in the
// reverse order after it returns (the TV manager lives in the engine
// library, built before all of them).
#include <string>

#include "TVApp.h"
#include "TVControl.h"
#include "TVVideoWnd.h"

extern CTVVideoWnd g_videoWnd;
extern CTVControl g_tvControl;

CTVApp theApp(g_videoWnd, g_tvControl);
CTVVideoWnd g_videoWnd(g_tvControl);
CTVControl g_tvControl(g_videoWnd);

// The command line after the program's name, its words joined as Windows
// passes it.
int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    return AfxWinMain(::GetModuleHandleA(nullptr), commandLine.data(), SW_SHOWNORMAL);
}
