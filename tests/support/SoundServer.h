// A sound server of a test's own: PulseAudio with one null sink ("speaker",
// 48 kHz 16-bit stereo) whose monitor ("speaker.monitor") a test records, on
// a socket in a folder of the test's, with its state and cookie there too.
// While it lives the process's clients reach it (PULSE_SERVER, PULSE_COOKIE);
// ended with the object.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ScopedVariable.h"

namespace testing_support {

class SoundServer {
public:
    // Whether the server program is installed.
    static bool Installed();

    explicit SoundServer(const std::filesystem::path& folder);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // True once it takes connections.
    bool Started() const { return m_started; }
    const std::string& Address() const { return m_address; }  // "unix:<socket>"

private:
    pid_t m_pid = -1;
    bool m_started = false;
    std::string m_address;
    std::optional<ScopedVariable> m_server, m_cookie;
};

}  // namespace testing_support
