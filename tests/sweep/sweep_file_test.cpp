// The sweep file on disk: what cannot be opened says why (a FIFO without a writer does not hold
// it up), and a read from the start or from a resume point gives what the codec gives for the
// same bytes, across the boundaries of the reads of a large file.

#include "sweep/sweep_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"
#include "tests/support/sweep_files.h"

namespace {

using nelto::SweepDecoder;
using nelto::SweepFile;
using nelto::SweepSample;
using nelto::testing::ScratchDirectory;

const nelto::SweepOptions kTwoPort{true, 2, std::nullopt};

void write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(SweepFile, SaysWhyAFileCannotBeRead) {
    const ScratchDirectory dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    EXPECT_EQ(SweepFile::open(dir / "missing.s2p").failure(), "No such file or directory");
    EXPECT_EQ(SweepFile::open(dir / "folder").failure(), "is a directory");
    EXPECT_EQ(SweepFile::open(dir / "fifo").failure(), "is not a regular file");
    EXPECT_EQ(SweepFile::open("/dev/null").failure(), "is not a regular file");
    SweepFile missing = SweepFile::open(dir / "missing.s2p");
    SweepDecoder decoder(kTwoPort);
    EXPECT_FALSE(missing.read(decoder, {}));
}

TEST(SweepFile, ReadsALargeFileAsTheCodecReadsItsBytes) {
    const ScratchDirectory dir;
    // About 1.5 MB: six reads, and lines across every boundary between them.
    const std::string bytes = nelto::testing::touchstone1(
        nelto::testing::sweepOf(nelto::testing::SweepCircuit{}, 10e6, 18e6, 500, 0.05), 2, "MHz",
        "RI");
    ASSERT_GT(bytes.size(), std::size_t{1} << 20);
    write(dir / "large.s2p", bytes);
    const nelto::DecodedSweep expected = nelto::decodeSweep(bytes, kTwoPort);
    ASSERT_FALSE(expected.error);

    SweepFile file = SweepFile::open(dir / "large.s2p");
    ASSERT_EQ(file.failure(), "");
    std::vector<SweepSample> samples;
    std::vector<SweepDecoder::Resume> resumes;
    SweepDecoder decoder(kTwoPort);
    EXPECT_TRUE(file.read(decoder, [&](const SweepSample& s) {
        samples.push_back(s);
        if (samples.size() % 5000 == 0) resumes.push_back(decoder.resumePoint());
        return true;
    }));
    EXPECT_EQ(samples, expected.samples);

    // A second look from a resume point, stopped after a few samples, reads the same file on.
    ASSERT_GE(resumes.size(), 3U);
    std::vector<SweepSample> again;
    SweepDecoder resumed(resumes[2]);
    EXPECT_FALSE(file.read(
        resumed,
        [&again](const SweepSample& s) {
            again.push_back(s);
            return again.size() < 10;
        },
        resumes[2].offset));
    EXPECT_FALSE(resumed.error());
    EXPECT_EQ(again, std::vector<SweepSample>(samples.begin() + 15000, samples.begin() + 15010));
}

TEST(SweepFile, AFaultyLineStopsTheReadingWithItsNumber) {
    const ScratchDirectory dir;
    write(dir / "bad.s2p", "# MHz S DB R 50\n14.2 -1 0 -20 5 -20 5 -1 0\n14.3 -1 0\n");
    SweepFile file = SweepFile::open(dir / "bad.s2p");
    SweepDecoder decoder(kTwoPort);
    EXPECT_FALSE(file.read(decoder, {}));
    ASSERT_TRUE(decoder.error());
    EXPECT_EQ(decoder.error()->line, 3);
    EXPECT_EQ(file.failure(), "") << "the file was read; the decoder says what is wrong";
}

}  // namespace
