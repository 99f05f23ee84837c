// The command line as every program reads it: both forms of a value,
// options anywhere, "--" ending them, and one line for each kind of mistake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"

namespace {

// Each entry gives the long name, the words naming its value (nullptr when it takes none) and an
// optional short letter; a missing value is reported with these words, as in "--scale needs a
// whole number."
const std::vector<option_spec> specs = {
    {"help", nullptr, 'h'},
    {"trace", nullptr},
    {"scale", "a whole number"},
    {"out", "a file"},
};

struct parsed {
    bool ok;
    command_line line;
    std::string mistake;
};

// The words are taken by value so that each string can lend read_command_line a writable char*;
// "program" fills argv[0] and never shows up among the operands.
parsed parse(std::vector<std::string> words) {
    words.insert(words.begin(), "program");
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(&word[0]);
    }
    // This copy of the pointers is compared after the reading, to catch any reordering of the
    // caller's array.
    const std::vector<char*> before = argv;
    parsed result;
    result.ok = read_command_line(static_cast<int>(argv.size()), argv.data(), specs, result.line,
                                  result.mistake);
    EXPECT_EQ(argv, before) << "the caller's argv was reordered";
    return result;
}

} // namespace

TEST(CommandLine, ValuesInBothFormsAndOptionsAnywhere) {
    const struct {
        std::vector<std::string> words;
        std::vector<std::pair<std::string, std::string>> options;
        std::vector<std::string> operands;
    } cases[] = {
        {{"--scale", "2"}, {{"scale", "2"}}, {}},
        {{"--scale=2"}, {{"scale", "2"}}, {}},
        {{"--out=a=b.txt"}, {{"out", "a=b.txt"}}, {}},
        {{"level.lvl", "--trace", "replay.txt", "--out", "x"},
         {{"trace", ""}, {"out", "x"}},
         {"level.lvl", "replay.txt"}},
        {{"-h"}, {{"help", ""}}, {}},
        // After "--" everything is an operand, and a lone "-" always is.
        {{"--trace", "--", "--scale", "-"}, {{"trace", ""}}, {"--scale", "-"}},
        {{"-", "--scale", "3", "--scale=4"}, {{"scale", "3"}, {"scale", "4"}}, {"-"}},
    };
    // Options are compared as an ordered list, so a repeated option keeps every occurrence: the
    // last case yields scale 3 and then scale 4.
    for (const auto& c : cases) {
        const parsed p = parse(c.words);
        ASSERT_TRUE(p.ok) << p.mistake;
        EXPECT_EQ(p.line.options, c.options);
        EXPECT_EQ(p.line.operands, c.operands);
    }
    // value() gives the text of the last occurrence, here "4", and nullptr for an option that was
    // never given.
    const parsed twice = parse({"--scale", "3", "--scale=4"});
    ASSERT_NE(twice.line.value("scale"), nullptr);
    EXPECT_EQ(*twice.line.value("scale"), "4") << "the last one given counts";
    EXPECT_EQ(twice.line.value("out"), nullptr);
}

TEST(CommandLine, EachMistakeIsOneLineNamingTheOption) {
    const struct {
        std::vector<std::string> words;
        const char* mistake;
    } cases[] = {
        {{"--fly"}, "Unknown option: --fly"},
        {{"--fly=high"}, "Unknown option: --fly"},
        {{"-x"}, "Unknown option: -x"},
        {{"--scale"}, "--scale needs a whole number."},
        {{"level.lvl", "--out"}, "--out needs a file."},
        {{"--trace=yes"}, "--trace takes no value."},
    };
    // Each mistake must match its message exactly, as one line that names the option as it was
    // written.
    for (const auto& c : cases) {
        const parsed p = parse(c.words);
        EXPECT_FALSE(p.ok) << c.mistake;
        EXPECT_EQ(p.mistake, c.mistake);
    }
    // A mistake leaves nothing behind for the next reading.
    const parsed after = parse({"--scale", "2"});
    EXPECT_TRUE(after.ok) << after.mistake;
}
