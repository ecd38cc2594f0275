#include "settings/tolerance_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "console/screen/fault.h"
#include "settings/settings_codec.h"
#include "settings/settings_file.h"
#include "tests/settings/file_situations.h"

namespace nelto {
namespace {

namespace fs = std::filesystem;
using settings_test::contentsOf;
using settings_test::entriesOf;
using settings_test::ScratchDirectory;
using settings_test::writeFile;

// The defaults as the line holds them: f 0.01 %, C 1 %, A 0.1 dB, Qc 0, new f 0.01 %, new C
// 1 %, old N, the reserved place, Di and l 0; number texts have no 0 before the point.
const std::string kDefaultLine = ".01,1,.1,0,.01,1,0,0,0,0\r\n";

// The bench's tolerances of a worn capacitor and a coil measured with a ruler.
Tolerances benchTolerances() {
    Tolerances t;
    t[Reading::F] = 0.002f;
    t[Reading::C] = 5;
    t[Reading::A] = 0.5f;
    t[Reading::Qc] = 20;
    t[Reading::NewF] = 0.1f;
    t[Reading::NewC] = 2;
    t[Reading::OldN] = 0.5f;
    t[Reading::Di] = 0.1f;
    t[Reading::L] = 0.5f;
    return t;
}
const std::string kBenchLine = ".002,5,.5,20,.1,2,.5,0,.1,.5\r\n";

TEST(ToleranceCodec, WritesOneLineInTheSettingsFilesOrderWithTheReservedPlaceZero) {
    EXPECT_EQ(encodeTolerances(Tolerances{}), kDefaultLine);
    EXPECT_EQ(encodeTolerances(benchTolerances()), kBenchLine);
}

TEST(ToleranceCodec, ReadsBackWhatItWrites) {
    for (const Tolerances& t : {Tolerances{}, benchTolerances()}) {
        const DecodedTolerances decoded = decodeTolerances(encodeTolerances(t));
        EXPECT_EQ(decoded.tolerances, t);
        EXPECT_EQ(decoded.count, kSettingsValueCount);
        EXPECT_FALSE(decoded.fault);
    }
}

// File bytes and what they give: the places read, the defaults for the rest.
struct ToleranceBytes {
    const char* name;
    std::string bytes;
    Tolerances tolerances;
    std::optional<std::string> fault;
};

void PrintTo(const ToleranceBytes& c, std::ostream* os) {
    *os << c.name;
}

Tolerances defaultsBut(std::initializer_list<std::pair<Reading, float>> given) {
    Tolerances t;
    for (const auto& [reading, tolerance] : given) t[reading] = tolerance;
    return t;
}

class ToleranceBytesRead : public ::testing::TestWithParam<ToleranceBytes> {};

TEST_P(ToleranceBytesRead, GiveThePlacesReadAndTheDefaultsForTheRest) {
    const ToleranceBytes& c = GetParam();
    const DecodedTolerances decoded = decodeTolerances(c.bytes);
    EXPECT_EQ(decoded.tolerances, c.tolerances);
    EXPECT_EQ(decoded.fault, c.fault);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ToleranceBytesRead,
    ::testing::Values(
        ToleranceBytes{"Bench", kBenchLine, benchTolerances(), std::nullopt},
        ToleranceBytes{"ReservedPlaceIsNotRead", ".002,5,.5,20,.1,2,.5,99,.1,.5\r\n",
                       benchTolerances(), std::nullopt},
        ToleranceBytes{"BlanksAndLinesAsInTheSettingsFile", ".002 5 .5 20\r\n.1 2 .5 0 .1 .5\r\n",
                       benchTolerances(), std::nullopt},
        ToleranceBytes{"ThreePlacesOnly", "0.05,2,.3\r\n",
                       defaultsBut({{Reading::F, 0.05f}, {Reading::C, 2}, {Reading::A, 0.3f}}),
                       kInputPastEndOfFile},
        ToleranceBytes{"Empty", "", Tolerances{}, kInputPastEndOfFile},
        ToleranceBytes{
            "OverflowInTheFifthPlace", "1,2,3,4,1E39,6,7,8,9,10\r\n",
            defaultsBut({{Reading::F, 1}, {Reading::C, 2}, {Reading::A, 3}, {Reading::Qc, 4}}),
            kSettingsOverflow}),
    [](const ::testing::TestParamInfo<ToleranceBytes>& row) {
        return std::string(row.param.name);
    });

TEST(ToleranceFile, MissingGivesTheDefaultsAndSaysSo) {
    ScratchDirectory dir;
    const DecodedTolerances loaded = loadTolerances(dir.path());
    EXPECT_EQ(loaded.tolerances, Tolerances{});
    EXPECT_EQ(loaded.count, 0);
    EXPECT_EQ(loaded.fault, std::optional<std::string>(kFileNotFound));
}

TEST(ToleranceFile, StoredTolerancesLoadBackAfterARestart) {
    ScratchDirectory dir;
    storeTolerances(benchTolerances(), dir.path());
    EXPECT_EQ(contentsOf(dir / kToleranceFileName), kBenchLine);
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"nelto.tol"});
    const DecodedTolerances loaded = loadTolerances(dir.path());
    EXPECT_EQ(loaded.tolerances, benchTolerances());
    EXPECT_FALSE(loaded.fault);
    // Storing again replaces the line whole.
    storeTolerances(Tolerances{}, dir.path());
    EXPECT_EQ(contentsOf(dir / kToleranceFileName), kDefaultLine);
}

TEST(ToleranceFile, LivesBesideTheSettingsFileAndLeavesItAsItIs) {
    // --settings bench/coil.dat: the settings file's place is bench/, and so is nelto.tol.
    ScratchDirectory dir;
    fs::create_directory(dir / "bench");
    const std::string settingsLine = "14.2,47,3,1000,7.1,100,12,0,10,20\r\n";
    writeFile(dir / "bench" / "coil.dat", settingsLine);
    storeTolerances(benchTolerances(), dir / "bench");
    EXPECT_EQ(contentsOf(dir / "bench" / "coil.dat"), settingsLine);
    EXPECT_EQ(entriesOf(dir / "bench"), (std::set<std::string>{"coil.dat", "nelto.tol"}));
    EXPECT_TRUE(entriesOf(dir.path()).count("nelto.tol") == 0);
    // The settings file's own store leaves the tolerances alone.
    storeSettings({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, dir / "bench", "coil.dat");
    EXPECT_EQ(contentsOf(dir / "bench" / kToleranceFileName), kBenchLine);
}

TEST(ToleranceFile, StoreThatCannotReplaceTheFileThrowsAndLoadFallsBackToTheDefaults) {
    ScratchDirectory dir;
    fs::create_directory(dir / kToleranceFileName);
    try {
        storeTolerances(benchTolerances(), dir.path());
        ADD_FAILURE() << "stored over a directory";
    } catch (const Fault& fault) {
        EXPECT_STREQ(fault.what(), kPathFileAccessError);
    }
    EXPECT_TRUE(fs::is_directory(dir / kToleranceFileName));
    const DecodedTolerances loaded = loadTolerances(dir.path());
    EXPECT_EQ(loaded.tolerances, Tolerances{});
    EXPECT_EQ(loaded.fault, std::optional<std::string>(kPathFileAccessError));
}

}  // namespace
}  // namespace nelto
