#pragma once
// The main menu: the first screen of every launch and the hub every other screen returns to.
// A full-screen background drawn by the engine and, over the engine's view, a column of five
// image buttons: play, choose car, settings, how to play, about; below them the daily race.

#include <filesystem>
#include <memory>
#include <string>

#include "run_choices.h"
#include "view_screen.h"

namespace views {
class UIControl;
}

class menu_screen : public view_screen {
public:
    /// A new scene holding a new menu.
    static std::shared_ptr<engine::Scene> scene();

    /// Builds the screen; called once, by scene().
    bool init();

    // Each leaves the menu: its views go first, then the director replaces the scene.
    void button1Tapped(views::UIControl* sender);      // the race
    void button3Tapped(views::UIControl* sender);      // car selection (the second button)
    void button2Tapped(views::UIControl* sender);      // settings (the third button)
    void button4Tapped(views::UIControl* sender);      // how to play
    void button5Tapped(views::UIControl* sender);      // about
    void buttonDailyTapped(views::UIControl* sender);  // the daily race, below the five

    /// Plays the shared run in file (a run, or a text holding its link), then offers its
    /// ghost; a bad one says why over the menu.
    void openSharedRun(const std::filesystem::path& file);
    /// Offers to race a shared run's ghost, over the menu.
    void offerSharedGhost(std::shared_ptr<const Run> run);

    std::string className() const override { return "menu_screen"; }

private:
    run_choices& runChoices();
    std::shared_ptr<run_choices> choices;
};
