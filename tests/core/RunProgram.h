/*
 * The child's stdout and stderr go to two files in the scratch folder, which are read back once it
 * has ended. Calls that share a folder overwrite each other's files, so they must not overlap.
 */
#pragma once
// Runs a program without a shell and collects its exit status and output.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

struct ProgramResult {
    int         status = -1; // exit status, -1 when it did not run or did not exit
    std::string out;
    std::string err;
};

// args[0] must be the program's path, since posix_spawn does not search PATH, and scratchDir must
// already exist.
inline ProgramResult RunProgram(const std::vector<std::string>& args, const std::string& scratchDir) {
    const std::string          outPath = scratchDir + "/stdout.txt";
    const std::string          errPath = scratchDir + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC empties the file, so output from an earlier run cannot show up in this result.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);

    ProgramResult result;
    pid_t         pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    }
    posix_spawn_file_actions_destroy(&actions);
    auto slurp = [](const std::string& path) {
        std::ifstream      in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    result.out = slurp(outPath);
    result.err = slurp(errPath);
    return result;
}
