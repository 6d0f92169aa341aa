// Nimbrel: the viewer's companion in the notification area. It holds the
// capture box and the remote while the viewer is not running, and starts the
// viewer for Run, the remote's key 8 and due scheduled recordings.
#include <string>

#include "RemoteTrayApp.h"

CRemoteTrayApp theApp;

// The command line after the program's name, its words joined as Windows
// passes it.
int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    return AfxWinMain(::GetModuleHandleA(nullptr), commandLine.data(), SW_SHOWNORMAL);
}
