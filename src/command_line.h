// The programs' command lines, all read one way: by getopt_long.
#ifndef ZESTREL_COMMAND_LINE_H
#define ZESTREL_COMMAND_LINE_H

#include <string>
#include <utility>
#include <vector>

// One option a program takes: --name, or --name VALUE and --name=VALUE.
struct option_spec {
    const char* name;       // without the dashes
    const char* value_word; // "a file", "a number": what it takes; null for none
    char letter = 0;        // a one-letter form (-h), or 0
};

// What a command line holds, options in the order given. Options may come
// before, between or after the operands; "--" ends them.
struct command_line {
    std::vector<std::pair<std::string, std::string>> options; // name, value ("" for none)
    std::vector<std::string> operands;

    bool has(const std::string& name) const;
    // The value given last, or null when the option was not given.
    const std::string* value(const std::string& name) const;
};

// False, with one line in mistake ("Unknown option: --fly", "--scale needs
// a number."), when the line holds an option not in specs, an option's value
// is missing, or a value is given to an option that takes none. argv is left
// as it was.
bool read_command_line(int argc, char* const argv[], const std::vector<option_spec>& specs,
                       command_line& line, std::string& mistake);

// "PROGRAM VERSION", the line each program's --version prints.
std::string version_line(const char* program);

// A mistake in the command line: the line and a pointer to --help, on
// standard error (it is the caller's mistake, not the program's message).
// Returns 2, the status for it.
int usage_mistake(const char* program, const std::string& mistake);

#endif
