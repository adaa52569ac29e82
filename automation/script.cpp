/*
 * Turns script text into a list of timed commands, or into one message about the first bad line.
 * parseScript cuts the text into lines, works out each command's time and hands the rest of the
 * line to parseCommand, which looks the name up in a table and reads the arguments by the shape
 * listed there. Parsing helpers work on views of the text and consume it word by word, so the
 * order of the nextWord calls is the order of the words. loadScript adds the file reading and puts
 * the path before the message.
 */
#include "automation/script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <system_error>

#include "platform/files.h"

namespace automation {

namespace {

using Kind = ScriptCommand::Kind;

constexpr std::size_t kMaxScriptBytes = 64u << 20;

// A day of game time: far past any play a script drives, and a game that waits longer for
// its next command (at 1e300, say) is hung, not scripted.
constexpr double kMaxScriptSeconds = 24 * 60 * 60;

// A carriage return counts as blank, so lines ending in CR LF parse like the others; the newline
// itself never gets here, as lines are cut at it.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits off the first word of s (leading blanks skipped); s keeps what follows the word.
std::string_view nextWord(std::string_view& s) {
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    std::size_t j = i;
    while (j < s.size() && !isBlank(s[j])) ++j;
    std::string_view word = s.substr(i, j - i);
    // The blank after the word stays in s: from "text  hi" it leaves "  hi", which the text
    // command relies on to tell its separator from what is typed.
    s.remove_prefix(j);
    return word;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The whole word must be a number: "2.5" and "1e3" pass, "2s" does not, because the parse must end
// where the word ends.
std::optional<double> parseNumber(std::string_view word) {
    if (word.empty())
        return std::nullopt;
    // from_chars takes no leading plus sign, so it is dropped first.
    if (word.front() == '+')
        word.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars reads "inf" and "nan" without an error, hence the test for a finite value; a NaN
    // time would pass every later comparison.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Whole numbers from 0 up only: "1.5", "-1", "+1" and a number too large for an int are all
// refused.
std::optional<int> parseIndex(std::string_view word) {
    int value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

// Built on the first call and kept; the views used as keys point at string literals, which live as
// long as the program. Lookup is case-sensitive.
const std::map<std::string_view, platform::Key>& keyNames() {
    static const std::map<std::string_view, platform::Key> names = {
        {"Return", platform::Key::Return},
        {"Backspace", platform::Key::Backspace},
        {"Escape", platform::Key::Escape},
        {"Space", platform::Key::Space},
        {"Left", platform::Key::Left},
        {"Right", platform::Key::Right},
        {"P", platform::Key::P},
        {"Pause", platform::Key::Pause},
        // Beyond the contract's six: what keyboard and gamepad players use in the menus.
        {"Up", platform::Key::Up},
        {"Down", platform::Key::Down},
        {"Tab", platform::Key::Tab},
        {"ShiftTab", platform::Key::ShiftTab},
        {"PageUp", platform::Key::PageUp},
        {"PageDown", platform::Key::PageDown},
        {"Home", platform::Key::Home},
        {"End", platform::Key::End},
        {"GamepadA", platform::Key::GamepadA},
        {"GamepadB", platform::Key::GamepadB},
    };
    return names;
}

// What a command name stands for: its kind and the shape of its arguments. A new command needs an
// entry in commandNames and a case in the runner's apply; a new shape also needs a case in
// parseCommand.
struct CommandName {
    Kind kind;
    enum class Args { None, Point, Number, Rest, File, KeyName, Index } args;
};

const std::map<std::string_view, CommandName>& commandNames() {
    using A = CommandName::Args;
    static const std::map<std::string_view, CommandName> names = {
        {"tap", {Kind::Tap, A::Point}},
        {"down", {Kind::Down, A::Point}},
        {"move", {Kind::Move, A::Point}},
        {"up", {Kind::Up, A::Point}},
        {"tilt", {Kind::Tilt, A::Number}},
        {"text", {Kind::Text, A::Rest}},
        {"key", {Kind::Key, A::KeyName}},
        {"alert-button", {Kind::AlertButton, A::Index}},
        {"dump", {Kind::Dump, A::File}},
        {"screenshot", {Kind::Screenshot, A::File}},
        {"resign-active", {Kind::ResignActive, A::None}},
        {"become-active", {Kind::BecomeActive, A::None}},
        {"memory-warning", {Kind::MemoryWarning, A::None}},
        {"time-change", {Kind::TimeChange, A::None}},
        {"terminate", {Kind::Terminate, A::None}},
        {"kill", {Kind::Kill, A::None}},
    };
    return names;
}

// Parses the command after the time; returns what is wrong, or empty.
std::string parseCommand(std::string_view rest, ScriptCommand& command) {
    using A = CommandName::Args;
    const std::string_view name = nextWord(rest);
    if (name.empty())
        return "a command must follow the time";
    auto found = commandNames().find(name);
    if (found == commandNames().end())
        return "unknown command '" + std::string(name) + "'";
    command.kind = found->second.kind;
    const std::string who(name);

    switch (found->second.args) {
        case A::None:
            // Leftover words are an error here, as in the other fixed shapes, so a mistyped line
            // is reported and not half obeyed.
            if (!trim(rest).empty())
                return who + " takes no arguments";
            return {};
        case A::Point: {
            // Both words are taken before either is parsed, so a missing Y comes back as an empty
            // word, which parseNumber refuses.
            const std::string_view xs = nextWord(rest);
            const std::string_view ys = nextWord(rest);
            auto x = parseNumber(xs);
            auto y = parseNumber(ys);
            if (!x || !y || !trim(rest).empty()) {
                return who + " needs two finite numbers X Y";
            }
            command.x = static_cast<float>(*x);
            command.y = static_cast<float>(*y);
            return {};
        }
        case A::Number: {
            auto x = parseNumber(nextWord(rest));
            if (!x || !trim(rest).empty())
                return who + " needs one finite number";
            command.x = static_cast<float>(*x);
            return {};
        }
        case A::Rest: {
            // The rest of the line after one separating blank, exactly as written.
            if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
                // Only one blank goes: "text" followed by three spaces types two spaces.
                rest.remove_prefix(1);
            }
            // Only the carriage return of a CR LF line end is cut; trailing spaces are part of the
            // text.
            if (!rest.empty() && rest.back() == '\r')
                rest.remove_suffix(1);
            if (rest.empty())
                return who + " needs the text to type";
            command.text = std::string(rest);
            return {};
        }
        case A::File: {
            // The whole rest of the line is the file name, so it may hold blanks inside but not at
            // its ends.
            const std::string_view file = trim(rest);
            if (file.empty())
                return who + " needs a file";
            command.text = std::string(file);
            return {};
        }
        case A::KeyName: {
            const std::string_view keyName = nextWord(rest);
            auto key = keyNames().find(keyName);
            if (key == keyNames().end() || !trim(rest).empty()) {
                // This list is written out by hand: a key added to keyNames must be added here
                // too.
                return "key needs one of Return, Backspace, Escape, Space, Left, Right, P, Pause, "
                       "Up, Down, Tab, ShiftTab, PageUp, PageDown, Home, End, GamepadA, GamepadB";
            }
            command.key = key->second;
            return {};
        }
        case A::Index: {
            auto index = parseIndex(nextWord(rest));
            if (!index || !trim(rest).empty())
                return who + " needs a button number (0 or more)";
            command.index = *index;
            return {};
        }
    }
    return "unknown command";
}

}  // namespace

// Stops at the first bad line and gives back no commands at all, even if earlier lines were good.
// Empty text, or only comments and blank lines, gives a script without commands, which is not an
// error.
std::optional<Script> parseScript(std::string_view text, std::string* error) {
    Script script;
    double previous = 0;
    int lineNumber = 0;
    // The test on lineNumber lets empty text through once, as a single blank line.
    while (!text.empty() || lineNumber == 0) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // Without a newline this is the last line, and all that is left is taken; adding 1 to npos
        // would wrap to 0 and consume nothing.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);

        const std::string_view content = trim(line);
        if (content.empty() || content.front() == '#') {
            if (text.empty())
                break;
            continue;
        }

        // Callers may pass a null error; the line number counts blank and comment lines too, so it
        // matches what an editor shows.
        auto fail = [&](const std::string& what) {
            if (error)
                *error = "line " + std::to_string(lineNumber) + ": " + what;
            return std::nullopt;
        };

        // Parses the untrimmed line, not content, since a text command keeps its trailing blanks.
        std::string_view rest = line;
        const std::string_view when = nextWord(rest);
        if (when != "at" && when != "after") {
            return fail("a command line starts with 'at T' or 'after D'");
        }
        auto amount = parseNumber(nextWord(rest));
        if (!amount)
            return fail("'" + std::string(when) + "' needs a finite number of seconds");
        // "after" counts from the command before it: with that one at 10, "after 5" gives 15, and
        // so does "at 15".
        double time = when == "at" ? *amount : previous + *amount;
        if (time > kMaxScriptSeconds) {
            char shown[32];
            // %g keeps a huge time short: 1e300 is shown as such, where std::to_string would spell
            // out some 300 digits.
            std::snprintf(shown, sizeof shown, "%g", time);
            return fail("time " + std::string(shown) + " s is past the last a script may use (" +
                        std::to_string(static_cast<int>(kMaxScriptSeconds)) +
                        " s, a day of game time)");
        }
        // Equal times are allowed and run in file order. As previous starts at 0, a negative time
        // on the first command is refused here too. The runner relies on this order, as it stops
        // at the first command that is not due.
        if (time < previous) {
            return fail(when == "at" ? "time goes backwards (at " + std::to_string(*amount) +
                                           " comes before an earlier command)"
                                     : "'after' needs a time of 0 or more");
        }

        ScriptCommand command;
        command.time = time;
        command.line = lineNumber;
        if (std::string what = parseCommand(rest, command); !what.empty())
            return fail(what);
        script.commands.push_back(std::move(command));
        previous = time;
        if (text.empty())
            break;
    }
    return script;
}

std::optional<Script> loadScript(const std::string& path, std::string* error) {
    std::optional<std::string> bytes = platform::readFile(path, kMaxScriptBytes);
    if (!bytes) {
        if (error)
            *error = "script " + path + ": cannot read it";
        return std::nullopt;
    }
    std::string what;
    // The message goes to a local string first, so the path can be put before it; error is left
    // alone when the script loads.
    std::optional<Script> script = parseScript(*bytes, &what);
    if (!script && error)
        *error = "script " + path + " " + what;
    return script;
}

}  // namespace automation
