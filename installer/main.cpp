// Fendrix: installs the vendor's codec filters, or with "/u" removes them.
#include <string>

#include "FilterSetupApp.h"

CFilterSetupApp theApp;

// The command line after the program's name, its words joined as Windows
// passes it.
int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    return AfxWinMain(::GetModuleHandleA(nullptr), commandLine.data(), SW_SHOWNORMAL);
}
