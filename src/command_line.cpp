// The programs' command lines, read by getopt_long.
#include "command_line.h"

#include <getopt.h>

#include <cstring>
#include <iostream>

namespace {

// Options without a letter are told apart by a value past any character.
const int FIRST_LONG_ONLY = 256;

// The option as typed, up to any '=': "--fly=3" gives "--fly", and an argument without '=' is kept
// whole.
std::string option_text(const char* arg) {
    const char* equals = std::strchr(arg, '=');
    return equals == nullptr ? std::string(arg) : std::string(arg, equals);
}

} // namespace

bool command_line::has(const std::string& name) const {
    return value(name) != nullptr;
}

// Scans every option and keeps the last match, so a repeated option's final value wins; the
// pointer is into options and lasts only while options is unchanged.
const std::string* command_line::value(const std::string& name) const {
    const std::string* found = nullptr;
    for (const auto& option : options) {
        if (option.first == name) {
            found = &option.second;
        }
    }
    return found;
}

// Builds getopt_long's inputs from specs, then reads options into line until the first mistake.
// Each spec gets an id: its letter's character code, or FIRST_LONG_ONLY plus its index when it has
// no letter. For example, a third spec with no letter gets 258, and spec_of maps an id back to its
// spec the same way.
bool read_command_line(int argc, char* const argv[], const std::vector<option_spec>& specs,
                       command_line& line, std::string& mistake) {
    // Cleared first, so nothing from an earlier reading stays in line.
    line = command_line();
    // getopt_long moves the operands behind the options: it works on a copy.
    std::vector<char*> args(argv, argv + argc);
    // The copy ends in a null, as argv itself does.
    args.push_back(nullptr);
    std::vector<option> longs;
    // ':' first: a missing value is told apart from an unknown option.
    std::string letters = ":";
    for (size_t i = 0; i < specs.size(); ++i) {
        const option_spec& spec = specs[i];
        const int id = spec.letter != 0 ? spec.letter : FIRST_LONG_ONLY + static_cast<int>(i);
        longs.push_back(
            {spec.name, spec.value_word != nullptr ? required_argument : no_argument, nullptr, id});
        if (spec.letter != 0) {
            letters += spec.letter;
            // A letter that takes a value is followed by ':', as getopt expects: "h" becomes "h:".
            letters += spec.value_word != nullptr ? ":" : "";
        }
    }
    // The all-zero row ends the table for getopt_long.
    longs.push_back({nullptr, 0, nullptr, 0});
    auto spec_of = [&specs](int id) -> const option_spec* {
        for (size_t i = 0; i < specs.size(); ++i) {
            if (id == (specs[i].letter != 0 ? specs[i].letter : FIRST_LONG_ONLY + int(i))) {
                return &specs[i];
            }
        }
        return nullptr;
    };
    // Read afresh each time, and quietly: the mistakes are said our way.
    optind = 0;
    opterr = 0;
    int found = 0;
    bool ok = true;
    while (ok &&
           (found = getopt_long(argc, args.data(), letters.c_str(), longs.data(), nullptr)) != -1) {
        // For an unknown long option, the argument that held it, used in the mistake's text.
        const char* last = args[static_cast<size_t>(optind) - 1];
        if (found == ':' || found == '?') {
            const option_spec* spec = spec_of(optopt);
            if (found == ':' && spec != nullptr) {
                mistake = std::string("--") + spec->name + " needs " + spec->value_word + ".";
            } else if (spec != nullptr && spec->value_word == nullptr) {
                mistake = std::string("--") + spec->name + " takes no value.";
            } else if (optopt != 0 && optopt < FIRST_LONG_ONLY) {
                mistake = std::string("Unknown option: -") + static_cast<char>(optopt);
            } else {
                mistake = "Unknown option: " + option_text(last);
            }
            ok = false;
            break;
        }
        const option_spec* spec = spec_of(found);
        // An option without a value has a null optarg and is stored with "".
        line.options.emplace_back(spec->name, optarg != nullptr ? optarg : "");
    }
    // getopt_long has moved the operands to the end of the copy, so they start at optind there.
    for (int i = optind; ok && i < argc; ++i) {
        line.operands.push_back(args[static_cast<size_t>(i)]);
    }
    // Reset again so the next getopt call in the program starts afresh too.
    optind = 0;
    return ok;
}

std::string version_line(const char* program) {
    return std::string(program) + " " + ZESTREL_VERSION;
}

int usage_mistake(const char* program, const std::string& mistake) {
    std::cerr << mistake << "\nTry '" << program << " --help' for the options.\n" << std::flush;
    return 2;
}
