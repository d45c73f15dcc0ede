#pragma once
// Runs corvel-host as a user does, with its output and its error output caught.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ProgramRun {
    int exitCode = -1;
    std::string output;
    std::string errors;

    std::string FirstErrorLine() const { return errors.substr(0, errors.find('\n')); }
};

inline std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// `folder` holds the caught output while the run lasts. `shell`, when given, goes before the
// command: a limit (`ulimit -f 64;`) or a variable of the environment (`LD_LIBRARY_PATH=...`).
inline ProgramRun RunProgram(const std::vector<std::string>& args, const std::filesystem::path& folder,
                             const std::string& shell = {}) {
    // The folder is the run's home: what the program keeps there (the session's data it writes at
    // the end, the news store) stays in it.
    std::string command =
        shell + " HOME=" + Quoted(folder.string()) + " " + Quoted(CORVEL_HOST) + " --no-progress";
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    const std::filesystem::path out = folder / "stdout.txt", err = folder / "stderr.txt";
    command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
    const int status = std::system(command.c_str());
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = ReadWhole(out);
    run.errors = ReadWhole(err);
    return run;
}
