// The about and how-to screens, driven through the real binary: their pictures, how far
// their pages scroll, and leaving them by OK or Escape.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens_fixture.h"

namespace {

using namespace screens_test;

struct InfoCase {
    const char* name;
    const char* menuTap;
    std::vector<std::string> pictures;  // the root's image views, bottom to top
    float contentHeight;
    const char* page;
    float scrollRange;
};

const InfoCase kCases[] = {
    {"how_to",
     kTapHowTo,
     {"menu_blank.png", "help_bg.png", "11th-com.png"},
     700,
     "help_text.png",
     307},
    {"about_us", kTapAbout, {"menu_blank.png", "about-us.png"}, 490, "concep.png", 97},
};

/// The page's offset on an axis (0: x, 1: y) in a dump the run left.
double pageOffset(const GameDir& dir, const std::string& file, std::size_t axis) {
    const Json d = dir.dump(file);
    return viewAt(d, "UIScrollView", 0, 50, 320, 393)["contentOffset"].items()[axis].number();
}

TEST(InfoScreens, PagesScrollThroughTheirLengthAndNoFurther) {
    for (const InfoCase& c : kCases) {
        SCOPED_TRACE(c.name);
        GameDir dir;
        // A sideways drag, then two long upward drags (more than the page is long: it springs
        // back to its end), then back down a little.
        auto run = runGame(dir, openFromMenu(c.menuTap) +
                                    "\n"
                                    "after 0.1 dump open.json\n"
                                    "after 0.1 down 40 300\nafter 0.1 move 300 300\n"
                                    "after 0.1 up 300 300\n"
                                    "after 0.1 dump sideways.json\n"
                                    "after 0.1 down 160 430\nafter 0.1 move 160 60\n"
                                    "after 0.1 up 160 60\n"
                                    "after 0.1 down 160 430\nafter 0.1 move 160 60\n"
                                    "after 0.1 up 160 60\n"
                                    "after 1 dump end.json\n"
                                    "after 0.1 down 160 100\nafter 0.1 move 160 140\n"
                                    "after 0.1 up 160 140\n"
                                    "after 0.1 dump back.json\n");
        ASSERT_EQ(run.status, 0) << testgame::describe(run);

        const Json open = dir.dump("open.json");
        ASSERT_EQ(open["scene"].str(), c.name);
        const Json& root = open["views"].items()[0];
        const auto& children = root["children"].items();
        // The pictures, then the scrolling area, then OK, in that order.
        ASSERT_EQ(children.size(), c.pictures.size() + 2);
        for (std::size_t i = 0; i < c.pictures.size(); ++i) {
            EXPECT_EQ(imageOf(children[i]), c.pictures[i]) << i;
        }
        EXPECT_TRUE(hasFrame(children[c.pictures.size() - 1], 0, 5, 320, 40));
        const Json& area = children[c.pictures.size()];
        EXPECT_EQ(area["class"].str(), "UIScrollView");
        EXPECT_TRUE(hasFrame(area, 0, 50, 320, 393));
        EXPECT_EQ(area["contentSize"].items()[1].number(), c.contentHeight);
        ASSERT_EQ(area["children"].size(), 1u);
        EXPECT_EQ(imageOf(area["children"].items()[0]), c.page);
        EXPECT_TRUE(hasFrame(area["children"].items()[0], 0, 5, 320, c.contentHeight));
        const Json& ok = children.back();
        EXPECT_EQ(imageOf(ok), "ok_button.png");
        EXPECT_TRUE(hasFrame(ok, 123, 448, 74, 27));

        auto offsetOf = [&dir](const std::string& file, std::size_t axis) {
            return pageOffset(dir, file, axis);
        };
        EXPECT_EQ(offsetOf("sideways.json", 0), 0);
        EXPECT_EQ(offsetOf("sideways.json", 1), 0);
        EXPECT_EQ(offsetOf("end.json", 1), c.scrollRange);
        EXPECT_EQ(offsetOf("end.json", 0), 0);
        EXPECT_EQ(offsetOf("back.json", 1), c.scrollRange - 40);
    }
}

// As on a phone, a flick keeps the page moving after the finger lifts, slowing down, and the
// page comes to rest at its end, springing back from past it.
TEST(InfoScreens, AFlickCoastsOnToThePagesEnd) {
    for (const InfoCase& c : kCases) {
        SCOPED_TRACE(c.name);
        GameDir dir;
        auto run = runGame(dir, openFromMenu(c.menuTap) +
                                    "after 0.1 down 160 400\nafter 0.02 move 160 370\n"
                                    "after 0.02 move 160 340\nafter 0.02 up 160 310\n"
                                    "after 0 dump lifted.json\n"
                                    "after 0.05 dump coasting.json\n"
                                    "after 2 dump rest.json\n");
        ASSERT_EQ(run.status, 0) << testgame::describe(run);
        auto offsetOf = [&dir](const std::string& file) { return pageOffset(dir, file, 1); };
        const double lifted = offsetOf("lifted.json");
        EXPECT_LE(lifted, 90);
        EXPECT_GT(offsetOf("coasting.json"), lifted + 10) << "moving on after the finger lifted";
        EXPECT_EQ(offsetOf("rest.json"), c.scrollRange);
    }
}

TEST(InfoScreens, OkAndEscapeLeaveForTheMenuWithNothingBehind) {
    for (const InfoCase& c : kCases) {
        for (const char* way : {"tap 160 461", "key Escape"}) {
            SCOPED_TRACE(std::string(c.name) + " by " + way);
            GameDir dir;
            // A second way out in the same frame finds the screen gone.
            auto run = runGame(dir, openFromMenu(c.menuTap) + "after 0.1 " + way + "\nafter 0 " +
                                        way + "\nafter 0.1 dump menu.json\n");
            ASSERT_EQ(run.status, 0) << testgame::describe(run);
            expectBackOnMenu(dir.dump("menu.json"));
        }
    }
}

}  // namespace
