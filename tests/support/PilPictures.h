// Picture files read and written by Python's imaging library (Debian's
// python3-pil): a reader and writer of its own, apart from the codec library
// the system codes pictures with.
#pragma once

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "MediaProbe.h"

namespace testing_support {

// Debian's own Python, which has the library; a Python earlier on the path
// may not.
inline constexpr char kPilPython[] = "/usr/bin/python3 -I -c ";

struct PilPicture {
    std::string format;  // as the library names the kind: "GIF", "PCX", "TGA", "TIFF", "BMP", "JPEG"
    std::string mode;    // "P" for colour indexes and a table, "RGB", "L" grey, "1"
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bgr;  // rows from the top, blue, green, red
};

// The first picture of a file as the library reads it; nullopt when it cannot.
inline std::optional<PilPicture> ReadWithPil(const std::filesystem::path& file)
{
    const std::string script = "\"import sys; from PIL import Image\n"
                               "im = Image.open(sys.argv[1]); im.load()\n"
                               "sys.stdout.write('%s %s %d %d\\n' % (im.format, im.mode, im.width, im.height))\n"
                               "sys.stdout.flush()\n"
                               "sys.stdout.buffer.write(im.convert('RGB').tobytes())\"";
    CommandOutput output = RunCommand(kPilPython + script + " " + Quoted(file) + " 2>/dev/null");
    const size_t lineEnd = output.out.find('\n');
    if (output.status != 0 || lineEnd == std::string::npos) return std::nullopt;
    PilPicture picture;
    std::istringstream line(output.out.substr(0, lineEnd));
    if (!(line >> picture.format >> picture.mode >> picture.width >> picture.height)) return std::nullopt;
    const std::string rgb = output.out.substr(lineEnd + 1);
    if (rgb.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3) return std::nullopt;
    picture.bgr.reserve(rgb.size());
    auto byte = [&rgb](size_t at) { return static_cast<unsigned char>(rgb[at]); };
    for (size_t at = 0; at < rgb.size(); at += 3)
        picture.bgr.insert(picture.bgr.end(), {byte(at + 2), byte(at + 1), byte(at)});
    return picture;
}

// Writes a picture of the library's `mode` ("1", "L", "P", "RGB"), of a white
// left half and a black right half (palette pictures: colour 0 and 1 of a
// table of white and black), as the file the name's extension says.
inline bool WriteWithPil(const std::filesystem::path& file, const std::string& mode, int width, int height)
{
    const std::string script = "\"import sys; from PIL import Image\n"
                               "mode, w, h = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])\n"
                               "im = Image.new('RGB', (w, h), (0, 0, 0))\n"
                               "im.paste((255, 255, 255), (0, 0, w // 2, h))\n"
                               "im = im.convert(mode) if mode != 'P' else im.quantize(2)\n"
                               "im.save(sys.argv[1])\"";
    return RunCommand(kPilPython + script + " " + Quoted(file) + " " + mode + " " + std::to_string(width) + " " +
                      std::to_string(height) + " 2>/dev/null")
               .status == 0;
}

}  // namespace testing_support
