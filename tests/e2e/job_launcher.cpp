// Runs a command as a foreground job of the terminal, the way a job-control shell does, so that
// a stop signal really stops it (a process group whose parent is outside it, in the same
// session, is not orphaned). Writes the job's process id and, when it ends, its status.
//
//   nelto_job_launcher <pid file> <status file> <command> [arguments...]
//
// The status is the exit status, or 128 + the signal number for a job ended by a signal, as a
// shell reports it. Stops are waited through: the job stays the terminal's foreground.

#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {

bool writeNumber(const char* path, int value) {
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) return false;
    std::fprintf(file, "%d\n", value);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: nelto_job_launcher PIDFILE STATUSFILE COMMAND [ARG...]\n", stderr);
        return 2;
    }
    std::signal(SIGTTOU, SIG_IGN);  // so that handing the terminal over never stops us
    const pid_t job = fork();
    if (job < 0) return 127;
    if (job == 0) {
        setpgid(0, 0);
        tcsetpgrp(STDIN_FILENO, getpid());
        std::signal(SIGTTOU, SIG_DFL);
        execvp(argv[3], argv + 3);
        std::perror("nelto_job_launcher: exec");
        _exit(127);
    }
    setpgid(job, job);
    tcsetpgrp(STDIN_FILENO, job);
    writeNumber(argv[1], job);
    int status = 0;
    for (;;) {
        if (waitpid(job, &status, WUNTRACED) < 0) return 127;
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    }
    tcsetpgrp(STDIN_FILENO, getpgrp());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    writeNumber(argv[2], code);
    return 0;
}
