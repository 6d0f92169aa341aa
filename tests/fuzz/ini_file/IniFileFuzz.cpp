// An ini file of any content: read it, take every kind of value from it as the
// settings readers do, and write it back.
#include <afx.h>

#include "FuzzMachine.h"
#include "IniFile.h"

namespace {

constexpr const char* kPath = "C:\\fuzz.ini";
constexpr const char* kCopyPath = "C:\\copy.ini";
constexpr const char* kSection = "Settings";

void TakeEveryKind(CIniFile& ini)
{
    CString text;
    int number = 0;
    UINT unsignedNumber = 0;
    LONG longNumber = 0;
    float single = 0;
    double twice = 0;
    POINT point{};
    SIZE size{};
    RECT rect{};
    CRgbColor color;
    CStringArray list;
    CTime time;
    ini.GetString(kSection, "Text", text);
    ini.GetInt(kSection, "Int", number);
    ini.GetUInt(kSection, "UInt", unsignedNumber);
    ini.GetLong(kSection, "Long", longNumber);
    ini.GetFloat(kSection, "Float", single);
    ini.GetDouble(kSection, "Double", twice);
    ini.GetPoint(kSection, "Point", point);
    ini.GetSize(kSection, "Size", size);
    ini.GetRect(kSection, "Rect", rect);
    ini.GetColor(kSection, "Color", color);
    ini.GetStringList(kSection, "List", list, ',');
    ini.GetTime(kSection, "Time", time);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto file = fuzzing::MachineFile(kPath);
    fuzzing::ReplaceWithInput(file, data, size);
    CIniFile ini(kPath);
    ini.Read();
    TakeEveryKind(ini);
    ini.SetPath(kCopyPath);
    ini.Write();
    return 0;
}
