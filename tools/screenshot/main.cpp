// orvane-screenshot: saves what an X server shows as a PNG file: the whole
// screen, or the window of a program with the given title.
//
//   orvane-screenshot [--display :1] [--window "Title"] picture.png

#include <cstdio>
#include <string>

#include "platform/display.h"

namespace {

constexpr const char* kUsage = "usage: orvane-screenshot [--display NAME] [--window TITLE] FILE.png\n"
                                "Saves what the X server shows as a PNG file: the whole screen, or the window\n"
                                "with that title (of one partly off the screen, the part on it).\n";

int Usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string displayName, title, output;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if ((argument == "--display" || argument == "--window") && i + 1 < argc)
            (argument == "--display" ? displayName : title) = argv[++i];
        else if (output.empty() && !argument.starts_with("--"))
            output = argument;
        else
            return Usage();
    }
    if (output.empty()) return Usage();
    auto picture = title.empty() ? platform::display::CaptureScreen(displayName)
                                 : platform::display::CaptureTitledWindow(displayName, title);
    if (!picture) {
        std::fprintf(stderr, "orvane-screenshot: %s\n",
                     title.empty() ? "no X server answers" : "no window shows that title");
        return 1;
    }
    if (!platform::display::SavePng(*picture, output)) {
        std::fprintf(stderr, "orvane-screenshot: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
