// The command line as parsed: what each valid one asks for, and the settings file's place. (What
// the real program answers on its streams is tested end to end.)

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace nelto {
namespace {

ParsedCommandLine parse(const std::string& arguments) {
    std::istringstream words(arguments);
    std::vector<std::string> storage;
    for (std::string word; words >> word;) storage.push_back(word);
    std::vector<char*> args;
    for (std::string& word : storage) args.push_back(word.data());
    return parseCommandLine(args);
}

TEST(CommandLineParse, ValidLinesAskForTheirDisplayFilesAndAction) {
    struct Case {
        const char* arguments;
        Action action;
        Display display;
        const char* font;      // "" for none
        const char* settings;  // "" for none
    };
    const Case cases[] = {
        {"", Action::Run, Display::Automatic, "", ""},
        {"--", Action::Run, Display::Automatic, "", ""},
        {"--terminal --terminal", Action::Run, Display::Terminal, "", ""},
        {"--win", Action::Run, Display::Window, "", ""},
        {"--font a.psf --window", Action::Run, Display::Window, "a.psf", ""},
        {"--font=a.psf --font b.psf", Action::Run, Display::Automatic, "b.psf", ""},
        {"--settings=x/v.dat --settings y.dat", Action::Run, Display::Automatic, "", "y.dat"},
        {"--settings --window", Action::Run, Display::Automatic, "", "--window"},
        {"--terminal --settings v.dat --", Action::Run, Display::Terminal, "", "v.dat"},
        {"--window -V", Action::Version, Display::Window, "", ""},
        {"-V -h", Action::Help, Display::Automatic, "", ""},
    };
    for (const Case& c : cases) {
        // An error between two lines shows that a parse starts afresh after one that failed
        // half-way through its arguments.
        EXPECT_FALSE(parse("--window --bogus --font").error.empty());
        const ParsedCommandLine parsed = parse(c.arguments);
        EXPECT_EQ(parsed.error, "") << c.arguments;
        EXPECT_EQ(parsed.line.action, c.action) << c.arguments;
        EXPECT_EQ(parsed.line.display, c.display) << c.arguments;
        EXPECT_EQ(parsed.line.fontFile.value_or(""), c.font) << c.arguments;
        EXPECT_EQ(parsed.line.settingsFile.value_or(""), c.settings) << c.arguments;
    }
}

TEST(CommandLineParse, TheSettingsFileIsSplitIntoItsDirectoryAndName) {
    struct Case {
        const char* arguments;
        const char* dir;
        const char* name;
    };
    for (const Case& c :
         {Case{"", ".", "nelto.dat"}, Case{"--settings v.dat", ".", "v.dat"},
          Case{"--settings a/b/v.dat", "a/b", "v.dat"}, Case{"--settings /v.dat", "/", "v.dat"},
          Case{"--settings ../v", "..", "v"}}) {
        const SettingsPlace place = settingsPlace(parse(c.arguments).line);
        EXPECT_EQ(place.dir, c.dir) << c.arguments;
        EXPECT_EQ(place.name, c.name) << c.arguments;
    }
}

}  // namespace
}  // namespace nelto
