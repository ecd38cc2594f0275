// Nelto's entry point: the command line, then the program on the terminal.

#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view kHelp =
    "Nelto " NELTO_VERSION " - a calculator for radio-frequency coils.\n"
    "\n"
    "Usage: nelto [--help | --version]\n"
    "\n"
    "Run without arguments, Nelto takes the terminal full screen. Its ten input values are kept\n"
    "in \"nelto.dat\" in the working directory. F1 shows the information pages, F7 stores the\n"
    "values and ends the program.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const std::string_view arg = argv[1];
        if (argc == 2 && arg == "--help") {
            std::fputs(kHelp.data(), stdout);
            return 0;
        }
        if (argc == 2 && arg == "--version") {
            std::puts("nelto " NELTO_VERSION);
            return 0;
        }
        std::fputs("usage: nelto [--help | --version]\n", stderr);
        return 2;
    }
    std::fputs("nelto: the terminal console is not built yet\n", stderr);
    return 1;
}
