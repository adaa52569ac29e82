// What the script reader makes of good lines, how it refuses bad ones (the binary's own
// refusal, status 2 before the game starts, is checked once in tests/faults), and the JSON
// writer's escaping of what a dump may hold.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "automation/json_writer.h"
#include "automation/script.h"
#include "support/json.h"

namespace {

using automation::JsonWriter;
using automation::parseScript;
using Kind = automation::ScriptCommand::Kind;

// Feeds script text to parseScript and checks either the commands it returns or the message it
// leaves in the error string. A good script yields commands with absolute times and source line
// numbers; a bad one yields a false result and a message that opens with the line at fault. The
// writer test goes the other way: it builds a document with JsonWriter, looks at the raw text for
// the exact escapes, then parses it back to compare values. The tests share no state, so they can
// run in any order.
TEST(ScriptParse, TimesAccumulateAndArgumentsKeepTheirForm) {
    std::string error;
    auto script = parseScript(
        "# a comment\r\n"
        "   # an indented comment\n"
        "\n"
        "at 2.5 tap 10 20.5\r\n"
        "after 0.5 text  two  spaces \n"
        "after 0 key Left\n"
        "at 4 alert-button 2\n"
        "after 1e-1 tilt -0.35\n"
        "after 0 dump out dir/state 1.json\n"
        "after 0 terminate",
        &error);
    // Stops here on a refusal, since the next line dereferences the result.
    ASSERT_TRUE(script) << error;
    const auto& c = script->commands;
    // Seven commands come from ten lines, as the two comments and the blank line produce none. The
    // indexing below relies on this count.
    ASSERT_EQ(c.size(), 7u);

    EXPECT_EQ(c[0].kind, Kind::Tap);
    EXPECT_DOUBLE_EQ(c[0].time, 2.5);
    EXPECT_EQ(c[0].line, 4);
    EXPECT_FLOAT_EQ(c[0].x, 10);
    EXPECT_FLOAT_EQ(c[0].y, 20.5f);

    EXPECT_EQ(c[1].kind, Kind::Text);
    // An "after" adds to the previous command's time: 2.5 + 0.5 = 3.0. The key's "after 0" then
    // stays at 3.0, while "at 4" sets the time outright.
    EXPECT_DOUBLE_EQ(c[1].time, 3.0);
    EXPECT_EQ(c[1].text, " two  spaces ") << "the rest of the line after one blank";

    EXPECT_EQ(c[2].key, platform::Key::Left);
    EXPECT_DOUBLE_EQ(c[2].time, 3.0);
    EXPECT_EQ(c[3].index, 2);
    EXPECT_DOUBLE_EQ(c[3].time, 4.0);
    EXPECT_FLOAT_EQ(c[4].x, -0.35f);
    // 4 + 0.1 is a floating-point sum, hence the tolerance.
    EXPECT_NEAR(c[4].time, 4.1, 1e-12);
    EXPECT_EQ(c[5].text, "out dir/state 1.json");
    EXPECT_EQ(c[6].kind, Kind::Terminate);
    EXPECT_EQ(c[6].line, 10);
}

// A script with nothing to do is still a success: the result is true and holds an empty list,
// which keeps it distinct from a refusal.
TEST(ScriptParse, AnEmptyScriptHasNoCommands) {
    std::string error;
    for (const char* text : {"", "\n\n", "# only a comment\n"}) {
        auto script = parseScript(text, &error);
        ASSERT_TRUE(script) << error;
        EXPECT_TRUE(script->commands.empty());
    }
}

// Each row gives a script, the line that must be blamed and a fragment of the message. Matching a
// fragment leaves the rest of the wording free to change. Rows with good lines before the bad one
// show that one bad line refuses the whole script.
TEST(ScriptParse, RefusedLinesNameTheLineAndTheReason) {
    const struct {
        const char* script;
        int line;
        const char* reason;  // words of the message
    } cases[] = {
        {"at 0 fly\n", 1, "unknown command"},
        {"at 0 dump a.json\nat 1 fly 10 20\n", 2, "fly"},
        {"# fine\n\nat 0 dump a.json\ntap 1 2\n", 4, "at T"},
        {"at soon kill\n", 1, "finite number"},
        {"at inf kill\n", 1, "finite number"},
        {"at 1e300 kill\n", 1, "a day of game time"},
        {"at 86000 dump a.json\nafter 401 kill\n", 2, "a day of game time"},
        {"at 3 dump a.json\nat 2 kill\n", 2, "backwards"},
        {"at 3 dump a.json\nafter -1 kill\n", 2, "0 or more"},
        {"at 1 tap 1 1\nafter -0.5 tap 1 1\n", 2, "after"},
        {"at 1\n", 1, "command"},
        {"at 0 tap 1\n", 1, "X Y"},
        {"at 0 tap 1 nan\n", 1, "X Y"},
        {"at 1 tap 10 20 30\n", 1, "tap"},
        {"at 1 tap x y\n", 1, "tap"},
        {"at 0 move 1 2 3\n", 1, "X Y"},
        {"at 0 tilt\n", 1, "number"},
        {"at 1 tilt left\n", 1, "tilt"},
        {"at 1 tilt nan\n", 1, "tilt"},
        {"at 0 key Enter\n", 1, "Return"},
        {"at 0 key return\n", 1, "Return"},
        {"at 0 alert-button -1\n", 1, "button number"},
        {"at 0 alert-button 1.5\n", 1, "button number"},
        {"at 1 alert-button OK\n", 1, "alert-button"},
        {"at 0 dump\n", 1, "file"},
        {"at 0 screenshot   \n", 1, "file"},
        {"at 0 text\n", 1, "text"},
        {"at 0 terminate now\n", 1, "no arguments"},
        {"# a comment\n\n   \nat 1 tap 1 1\nat 2 jump\n", 5, "jump"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::string error;
        EXPECT_FALSE(parseScript(c.script, &error));
        EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ":", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    // The limit is inclusive: 86000 + 400 = 86400 seconds passes, while the row above with 401
    // reaches 86401 and is refused.
    EXPECT_TRUE(parseScript("at 86000 dump a.json\nafter 400 kill\n", &error)) << "a whole day";
}

TEST(JsonWriter, EscapesStringsAndWritesNonFiniteNumbersAsNull) {
    JsonWriter json;
    json.beginObject();
    json.key("quote\"key");
    json.value("a\"b\\c\n\t\x01\x1f/é😀");
    json.key("invalid");
    // The literal is split because a hex escape takes every hex digit that follows, so "\x80end"
    // would swallow the "e". The bad bytes are 0xff, 0xc3 without its continuation byte, and the
    // three bytes of an encoded surrogate: five replacements in all.
    json.value(
        std::string_view("ok\xff\xc3(\xed\xa0\x80"
                         "end"));
    json.key("numbers");
    json.beginArray();
    json.value(std::numeric_limits<double>::quiet_NaN());
    json.value(std::numeric_limits<float>::infinity());
    json.value(0.3f);
    json.value(2.0 + 1.0 / 60);
    json.value(-7);
    json.endArray();
    json.key("empty");
    json.beginObject();
    json.endObject();
    json.endObject();

    // Checked on the raw text, because parsing would turn the escapes back into plain characters
    // and hide how they were written.
    EXPECT_NE(json.str().find("\\u0001\\u001f"), std::string::npos) << json.str();
    // Widened to double, 0.3f would print as about 0.30000001192. The comma shows that the digits
    // end after the 3.
    EXPECT_NE(json.str().find("0.3,"), std::string::npos) << "floats in their own shortest form";

    const testjson::Json parsed = testjson::Json::parse(json.str());
    EXPECT_EQ(parsed["quote\"key"].str(), "a\"b\\c\n\t\x01\x1f/é😀");
    EXPECT_EQ(parsed["invalid"].str(),
              "ok\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
              "end")
        << "each byte that is not UTF-8 becomes U+FFFD";
    const auto& n = parsed["numbers"];
    // JSON has no way to write NaN or infinity, so both come back as null.
    EXPECT_TRUE(n[0].isNull());
    EXPECT_TRUE(n[1].isNull());
    EXPECT_DOUBLE_EQ(n[2].number(), 0.3);
    // This sum has no short decimal form, so the check fails if the writer rounds to a few digits.
    EXPECT_DOUBLE_EQ(n[3].number(), 2.0 + 1.0 / 60);
    EXPECT_EQ(n[4].number(), -7);
    EXPECT_EQ(parsed["empty"].size(), 0u);
}

}  // namespace

// Standing outside the unnamed namespace, this test can still use parseScript by its short name,
// since that namespace's names are visible in the rest of the file.
TEST(ScriptParse, MenuKeysBeyondTheSixAreNamedToo) {
    const std::pair<const char*, platform::Key> cases[] = {
        {"Tab", platform::Key::Tab},
        {"ShiftTab", platform::Key::ShiftTab},
        {"Up", platform::Key::Up},
        {"Down", platform::Key::Down},
        {"PageDown", platform::Key::PageDown},
        {"GamepadB", platform::Key::GamepadB},
    };
    for (const auto& [name, key] : cases) {
        std::string error;
        auto script = parseScript(std::string("at 0 key ") + name, &error);
        ASSERT_TRUE(script) << name << ": " << error;
        EXPECT_EQ(script->commands.at(0).key, key) << name;
    }
    std::string error;
    EXPECT_FALSE(parseScript("at 0 key tab", &error)) << "key names are exact";
}
