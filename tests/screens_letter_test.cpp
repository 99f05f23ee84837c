// The winning letter in GameWon.txt: the fixed text byte for byte, and the
// form of the credits and the thanks.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "screens.h"
#include "shell_play.h"

namespace {

// The expected opening, compared byte for byte with the start of the letter; the spaces left at
// the end of some lines are part of those bytes.
const char* const opening =
    "Congratulations!\n\n"
    "After many trials and tribulations, Zestrel succeeded in what it set out to \n"
    "do. It discovered the answer to the question it had been seeking for so long:\n"
    "\"Why am I a piece of fromz?\"\n\n"
    "This question, that which lay at the core of the life of this one piece of \n"
    "fromz, cannot be answered simply. On second thought, it can.\n\n"
    "The programmer was hungry.\n\n"
    "Indeed, he who brought Zestrel into existence had the munchies, and therefore\n"
    "this life was molded and lived as it was. But it's not over! Thanks to you,\n"
    "Zestrel' quest was fulfilled. Thanks to you, the programmer can afford to buy\n"
    "food, and so Zestrel is no longer fromz. More importantly (to you, maybe, you\n"
    "selfish jerk. Personally I value food over video games, if ever so slightly),\n"
    "he can bring to you another less-than-epic adventure.\n"
    "Keep an eye out for Zestrel II: The Search for the Reason the Game Is Still \n"
    "Called Zestrel Desite the Fact That I Am No Longer Fromz!\n\n"
    "*Find out what form Zestrel now takes!\n"
    "*Make use of many more powerups!\n"
    "*Create your own levels!\n"
    "*Further support my endeavors so I can keep\n"
    "doing what I love without eating Ramen!\n\n";

// The heading comes straight after the opening, with no blank line between them, and ends in a
// line break.
const char* const heading =
    "_______________________WHO TO BLAME_________________________________________\n";

// The letter's last bytes, with no line break after them.
const char* const closing = "Thanks for playing!";

// Splits on line breaks with getline, so a final line break adds no empty entry; "a\n\n" gives "a"
// and "", but "a\n" gives only "a".
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string write_letter(Play& play) {
    NoDisplay no_display;
    show_credits();
    return play.sandbox.read("GameWon.txt");
}

} // namespace

TEST(ScreensLetter, FixedPiecesAreWrittenExactly) {
    Play play;
    // If the new letter were written over the old file without truncating it, trailing x's would
    // remain, and the closing and whole-letter checks would fail.
    play.sandbox.write("GameWon.txt", std::string(20000, 'x')); // an old, longer letter
    const std::string letter = write_letter(play);
    ASSERT_EQ(letter.substr(0, std::string(opening).size()), opening);
    EXPECT_EQ(letter.substr(std::string(opening).size(), std::string(heading).size()), heading);
    // Guards the subtraction below, which would wrap around in size_t for a letter shorter than
    // the closing.
    ASSERT_GE(letter.size(), std::string(closing).size());
    EXPECT_EQ(letter.substr(letter.size() - std::string(closing).size()), closing)
        << "the letter must end without a line break";
    EXPECT_EQ(letter, winning_letter()) << "an old letter was not replaced whole";
}

TEST(ScreensLetter, CreditsAndThanksHaveTheirForm) {
    Play play;
    const std::string letter = write_letter(play);
    // The middle of the letter lies between start and end: the credits and the thanks.
    const size_t start = std::string(opening).size() + std::string(heading).size();
    const size_t end = letter.size() - std::string(closing).size();
    // Ensures end - start cannot wrap around and that there is a middle to split.
    ASSERT_LT(start, end);
    const std::vector<std::string> lines = lines_of(letter.substr(start, end - start));

    // Four roles, names aligned at column 45, then a blank line.
    const char* const roles[] = {"Programming", "Design", "Music", "Everything else"};
    // Four role lines, a blank line and the thanks heading must all be there before they are
    // indexed.
    ASSERT_GE(lines.size(), 6u);
    for (int i = 0; i < 4; ++i) {
        const std::string& line = lines[i];
        const std::string role = roles[i];
        ASSERT_GT(line.size(), 45u) << line;
        EXPECT_EQ(line.substr(0, role.size()), role);
        // Dots fill from the end of the role up to column 44; "Design" is 6 characters long, so it
        // needs 39 dots at positions 6 to 44.
        EXPECT_EQ(line.substr(role.size(), 45 - role.size()), std::string(45 - role.size(), '.'))
            << line;
        EXPECT_NE(line[45], '.') << "the name must follow the dots directly: " << line;
        EXPECT_NE(line[45], ' ') << line;
    }
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "Special thanks to...");

    // Six entries, each opened by a dash, of 3, 2, 2, 2, 1 and 1 lines.
    std::vector<int> entry_lines;
    // Thanks lines start at index 6, and the loop stops at the first empty line.
    size_t i = 6;
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        EXPECT_LE(lines[i].size(), 75u) << lines[i];
        if (lines[i][0] == '-') {
            entry_lines.push_back(1);
        } else {
            // A line without a leading dash continues the current entry, so at least one entry
            // must already be open.
            ASSERT_FALSE(entry_lines.empty()) << "the thanks must open with a dash";
            ++entry_lines.back();
        }
    }
    EXPECT_EQ(entry_lines, (std::vector<int>{3, 2, 2, 2, 1, 1}));
    // The last entry ends in a blank line and nothing else comes before the closing.
    EXPECT_EQ(i, lines.size() - 1);
    EXPECT_EQ(lines.back(), "");
}
