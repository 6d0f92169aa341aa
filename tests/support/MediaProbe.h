// Media files read the way a user's player would: Debian's ffprobe and ffmpeg
// run as child processes on a file the system wrote.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct CommandOutput {
    int status = -1;
    std::string out;
};

// Runs a shell command and keeps what it writes to standard output.
inline CommandOutput RunCommand(const std::string& command)
{
    CommandOutput result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
    result.status = pclose(pipe);
    return result;
}

inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Each "key=value" line of ffprobe's flat output, the value without its quotes.
template <typename Handler>
void ForEachFlatValue(const std::string& text, Handler handle)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string value = line.substr(equals + 1);
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        handle(line.substr(0, equals), std::move(value));
    }
}

// What ffprobe says of a file, flattened: "format.duration",
// "stream.0.codec_name", "stream.1.sample_rate" ... Frames are counted by
// decoding, so "stream.N.nb_read_frames" is what a player would show.
class MediaProbe {
public:
    explicit MediaProbe(const std::filesystem::path& file)
    {
        CommandOutput output = RunCommand("ffprobe -v error -count_frames -show_format -show_streams -of flat=s=. " +
                                          Quoted(file) + " 2>/dev/null");
        m_ok = output.status == 0;
        ForEachFlatValue(output.out, [this](std::string key, std::string value) {
            if (key.rfind("streams.stream.", 0) == 0) key = "stream." + key.substr(15);
            m_values[key] = std::move(value);
        });
    }

    bool Opened() const { return m_ok; }
    std::string Text(const std::string& key) const
    {
        auto found = m_values.find(key);
        return found == m_values.end() ? std::string() : found->second;
    }
    double Number(const std::string& key) const
    {
        std::string text = Text(key);
        try {
            return text.empty() ? -1 : std::stod(text);
        } catch (...) {
            return -1;
        }
    }
    // The index of the first stream of that kind ("video", "audio"), or -1.
    int StreamOf(const std::string& kind) const
    {
        for (int i = 0; i < 8; ++i) {
            if (Text("stream." + std::to_string(i) + ".codec_type") == kind) return i;
        }
        return -1;
    }

private:
    bool m_ok = false;
    std::map<std::string, std::string> m_values;
};

// One decoded frame as `ffprobe -show_frames` lists it, in display order.
struct ProbedFrame {
    std::string mediaType;  // "video", "audio"
    std::string pictType;   // "I", "P", "B" (video)
    long packetBytes = 0;
    long samples = 0;  // per channel (audio)
};

inline std::vector<ProbedFrame> ProbeFrames(const std::filesystem::path& file)
{
    CommandOutput output = RunCommand("ffprobe -v error -show_frames -show_entries "
                                      "frame=media_type,pict_type,pkt_size,nb_samples -of flat=s=. " +
                                      Quoted(file) + " 2>/dev/null");
    std::vector<ProbedFrame> frames;
    ForEachFlatValue(output.out, [&frames](const std::string& flatKey, const std::string& value) {
        // frames.frame.<n>.<key>
        constexpr std::string_view kPrefix = "frames.frame.";
        size_t dot = flatKey.find('.', kPrefix.size());
        if (flatKey.rfind(kPrefix, 0) != 0 || dot == std::string::npos) return;
        size_t index = std::stoul(flatKey.substr(kPrefix.size(), dot - kPrefix.size()));
        if (frames.size() <= index) frames.resize(index + 1);
        std::string key = flatKey.substr(dot + 1);
        ProbedFrame& frame = frames[index];
        if (key == "media_type") frame.mediaType = value;
        else if (key == "pict_type") frame.pictType = value;
        else if (key == "pkt_size") frame.packetBytes = std::atol(value.c_str());
        else if (key == "nb_samples") frame.samples = std::atol(value.c_str());
    });
    return frames;
}

// What ffmpeg reports while decoding the whole file (empty: no error).
inline std::string DecodingErrors(const std::filesystem::path& file)
{
    CommandOutput output = RunCommand("ffmpeg -nostdin -v error -i " + Quoted(file) + " -f null - 2>&1");
    return output.status == 0 ? output.out : "exit " + std::to_string(output.status) + ": " + output.out;
}

// The luma plane of picture `index` as ffmpeg decodes it; empty when there
// is no such picture.
inline std::vector<unsigned char> DecodedLuma(const std::filesystem::path& file, int index)
{
    CommandOutput output = RunCommand("ffmpeg -nostdin -v error -i " + Quoted(file) + " -vf 'select=eq(n\\," +
                                      std::to_string(index) +
                                      ")' -frames:v 1 -f rawvideo -pix_fmt gray - 2>/dev/null");
    return std::vector<unsigned char>(output.out.begin(), output.out.end());
}

}  // namespace testing_support
