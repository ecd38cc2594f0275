// Runs a fuzz target without libFuzzer: every file of the corpus folders given as arguments,
// then a fixed series of pseudo-random inputs, so the targets also run as ordinary tests.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// A target whose single input is slow may ask for fewer random inputs than the default.
extern "C" __attribute__((weak)) int neltoReplayRandomInputs();

namespace {

void runFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t files = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
                if (entry.is_regular_file()) {
                    runFile(entry.path());
                    ++files;
                }
            }
        } else if (std::filesystem::exists(path)) {
            runFile(path);
            ++files;
        }
    }
    std::mt19937 random(20261222);
    std::vector<std::uint8_t> input;
    const int kRandomInputs = neltoReplayRandomInputs ? neltoReplayRandomInputs() : 2000;
    for (int n = 0; n < kRandomInputs; ++n) {
        input.resize(random() % 300);
        for (auto& b : input) b = static_cast<std::uint8_t>(random());
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("replayed %zu corpus files and %d random inputs\n", files, kRandomInputs);
    return 0;
}
