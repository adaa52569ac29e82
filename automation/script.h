#pragma once
// Automation scripts: one timed command a line (see the automation contract). Parsing checks
// every line before the game starts, so a bad script never runs half-way.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_event.h"

namespace automation {

struct ScriptCommand {
    enum class Kind {
        Tap,
        Down,
        Move,
        Up,
        Tilt,
        Text,
        Key,
        AlertButton,
        Dump,
        Screenshot,
        ResignActive,
        BecomeActive,
        MemoryWarning,
        TimeChange,
        Terminate,
        Kill,
    };

    Kind kind = Kind::Tap;
    double time = 0;  // virtual seconds since the process started
    int line = 0;     // in the script file, from 1
    float x = 0;      // tap/down/move/up: the view point; tilt: x in g
    float y = 0;
    std::string text;  // text: what to type; dump/screenshot: the file
    platform::Key key = platform::Key::None;
    int index = 0;  // alert-button
};

struct Script {
    std::vector<ScriptCommand> commands;  // in time order (which is file order)
};

/// Parses script text. On a bad line returns nullopt and sets error to
/// "line N: what is wrong".
std::optional<Script> parseScript(std::string_view text, std::string* error);

/// Reads and parses a script file. On failure error is the whole message:
/// "script FILE line N: what is wrong" (or "script FILE: cannot read it"); the application
/// prints it after "vantrel: ".
std::optional<Script> loadScript(const std::string& path, std::string* error);

}  // namespace automation
