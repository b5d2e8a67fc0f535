#pragma once
// Runs a check script of ours with Debian's Python, for the tests that let an independent
// reader look at the files our writers make.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

inline constexpr const char* DebianPython = "/usr/bin/python3";

inline bool PythonModuleAvailable(const std::string& module) {
    const std::string cmd = std::string(DebianPython) + " -c 'import " + module + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// What the script prints for the file, its errors included.
inline std::string RunPythonCheck(const std::string& script, const std::string& path) {
    const std::string cmd = std::string(DebianPython) + " '" + script + "' '" + path + "' 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        pclose(p);
    }
    return out;
}
