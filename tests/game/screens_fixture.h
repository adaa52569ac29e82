#pragma once
// What the screen tests share: a saved store to start from, the main menu's buttons, and
// ways to find a screen's views and the saved settings in what a run left behind.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/plist.h"
#include "support/json.h"
#include "support/run_game.h"

namespace screens_test {

using testgame::GameDir;
using testgame::runGame;
using testjson::Json;

/// The saved-data file a run starts from, in the file's own text forms.
struct StoredSettings {
    std::string carcolor = "red";
    std::string vivrate = "YES";
    std::string sound = "YES";
    std::string slide = "0.5";
    std::vector<std::string> score;
    std::vector<std::string> playerName;

    static StoredSettings car(std::string colour) {
        StoredSettings s;
        s.carcolor = std::move(colour);
        return s;
    }
    static StoredSettings switches(std::string soundSwitch, std::string vibrationSwitch,
                                   std::string volume = "0.5") {
        StoredSettings s;
        s.sound = std::move(soundSwitch);
        s.vivrate = std::move(vibrationSwitch);
        s.slide = std::move(volume);
        return s;
    }
};

inline platform::PlistValue strings(const std::vector<std::string>& items) {
    std::vector<platform::PlistValue> values;
    for (const auto& s : items) values.push_back(platform::PlistValue::makeString(s));
    return platform::PlistValue::makeArray(std::move(values));
}

/// Writes the store into the run's Documents folder; returns the bytes written.
inline std::string writeStore(const testgame::GameDir& dir, const StoredSettings& s) {
    platform::PlistValue root = platform::PlistValue::makeDict();
    root.set("selectedCarColor", platform::PlistValue::makeString(s.carcolor));
    root.set("vivrate", platform::PlistValue::makeString(s.vivrate));
    root.set("sound", platform::PlistValue::makeString(s.sound));
    root.set("slide", platform::PlistValue::makeString(s.slide));
    root.set("score", strings(s.score));
    root.set("playerName", strings(s.playerName));
    const std::string xml = platform::toPlistXml(root);
    testgame::writeText(dir.savedFile(), xml);
    return xml;
}

/// The string under key in the saved file, or nullopt (no file, no key, not a string).
inline std::optional<std::string> savedString(const testgame::GameDir& dir,
                                              const std::string& key) {
    const auto root = platform::parsePlist(testgame::readText(dir.savedFile()));
    if (!root || !root->isDict())
        return std::nullopt;
    const platform::PlistValue* value = root->find(key);
    if (value == nullptr || !value->isString())
        return std::nullopt;
    return value->string;
}

// The main menu's buttons (centres of their frames, view points).
inline constexpr const char* kTapPlay = "129.5 104";
inline constexpr const char* kTapChooseCar = "129.5 172";
inline constexpr const char* kTapSettings = "129.5 240";
inline constexpr const char* kTapHowTo = "129.5 308";
inline constexpr const char* kTapAbout = "129.5 376";
/// The menu is up shortly after the two-second launch hold.
inline constexpr const char* kMenuUp = "at 2.5";

// Script steps.
/// Opens a screen by its main menu button, once the menu is up.
inline std::string openFromMenu(const char* menuTap) {
    return std::string(kMenuUp) + " tap " + menuTap + "\n";
}
/// A tap at "x y", a tenth of a second after the step before.
inline std::string tap(const char* where) {
    return std::string("after 0.1 tap ") + where + "\n";
}
/// A state dump to the file, a tenth of a second after the step before.
inline std::string dump(const std::string& name) {
    return "after 0.1 dump " + name + "\n";
}

/// Every view of the dump's "views", depth first in drawing order.
inline void collectViews(const Json& list, std::vector<const Json*>& out) {
    for (const Json& view : list.items()) {
        out.push_back(&view);
        collectViews(view["children"], out);
    }
}
inline std::vector<const Json*> allViews(const Json& dump) {
    std::vector<const Json*> out;
    collectViews(dump["views"], out);
    return out;
}

inline bool hasFrame(const Json& view, float x, float y, float w, float h) {
    const Json& f = view["frame"];
    return f.items()[0].number() == x && f.items()[1].number() == y && f.items()[2].number() == w &&
           f.items()[3].number() == h;
}

/// The one view of the class with that frame; fails the test when there is none.
inline const Json& viewAt(const Json& dump, const std::string& cls, float x, float y, float w,
                          float h) {
    for (const Json* view : allViews(dump)) {
        if ((*view)["class"].str() == cls && hasFrame(*view, x, y, w, h))
            return *view;
    }
    ADD_FAILURE() << "no " << cls << " at (" << x << ", " << y << ", " << w << ", " << h << ")";
    static const Json none = Json::parse("{}");
    return none;
}

/// The picture a view shows ("image"), or "" for none.
inline std::string imageOf(const Json& view) {
    if (!view.has("image") || view["image"].isNull())
        return "";
    return view["image"].str();
}

/// Every picture shown anywhere in the dump's views.
inline std::set<std::string> imagesShown(const Json& dump) {
    std::set<std::string> images;
    for (const Json* view : allViews(dump)) {
        const std::string image = imageOf(*view);
        if (!image.empty())
            images.insert(image);
    }
    return images;
}

/// Back on a fresh main menu, with nothing of the screen left: only the menu's root view
/// with its five buttons and the daily race's hangs over the engine's view.
inline void expectBackOnMenu(const Json& dump) {
    EXPECT_EQ(dump["scene"].str(), "menu_screen");
    ASSERT_EQ(dump["views"].size(), 1u);
    const Json& root = dump["views"].items()[0];
    EXPECT_EQ(root["children"].size(), 6u);
    for (const Json& child : root["children"].items()) EXPECT_EQ(child["class"].str(), "UIButton");
}

}  // namespace screens_test
