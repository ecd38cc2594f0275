#pragma once
// Learning that terminal input has arrived without asking: a signal from the terminal (the
// kernel's SIGIO mechanism, with SIGURG as the signal), so that a program at work can look for
// keys as often as it likes at the cost of reading a flag.

#include <initializer_list>
#include <vector>

namespace nelto::terminal {

// While it is armed, the kernel sends this process SIGURG when input arrives on the terminal or
// on the given descriptors of its own (a self-pipe), and the handler only raises a flag. It is
// meant to be armed while the program works and disarmed while it waits in poll, which needs
// no signal to wake. The terminal is opened once more for it, so the flags of the file
// description the program shares with its shell stay as they are and nothing is left behind
// when the process ends, however it ends. One per process.
class InputSignal {
  public:
    InputSignal(int terminalFd, std::initializer_list<int> ownFds);
    InputSignal(const InputSignal&) = delete;
    InputSignal& operator=(const InputSignal&) = delete;
    ~InputSignal();

    // False when the signal could not be set up (the terminal could not be opened again): then
    // nothing tells of input, and it has to be asked for.
    bool usable() const { return usable_; }
    bool armed() const { return armed_; }
    // Starts and stops the signals. Input that arrived while they were off is not told of:
    // after arm, the terminal is to be read once.
    void arm();
    void disarm();
    // True when input may have arrived since the last call (always when not armed); lowers the
    // flag.
    bool take();
    // Raises the flag: there may be more to read than was read.
    void raise();

  private:
    void signalAll(bool on);

    struct Watched {
        int fd;
        int flags;  // its file status flags without O_ASYNC
    };
    int terminal_ = -1;  // the terminal opened again
    std::vector<Watched> watched_;
    bool usable_ = false;
    bool armed_ = false;
};

}  // namespace nelto::terminal
