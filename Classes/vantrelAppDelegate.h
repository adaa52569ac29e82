#pragma once
// The application delegate: the launch sequence, the life-cycle handlers, and the settings
// and score store (its own class) that every screen and the race reach through it.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "settings_store.h"
#include "views/frame_observer.h"
#include "views/ui_application.h"
#include "views/ui_window.h"
#include "world_board.h"

class vantrelAppDelegate final : public views::UIApplicationDelegate, private views::FrameObserver {
public:
    vantrelAppDelegate();
    /// A delegate whose Documents folder is the given one instead of the running application's
    /// (an empty path: no folder, nothing is saved). Lets the store be used without a launch.
    explicit vantrelAppDelegate(std::filesystem::path documentsFolder);
    ~vantrelAppDelegate() override;  // releases the director, then the window

    /// The delegate of the running application (every screen's `app`), or null.
    static vantrelAppDelegate* shared();

    // --- life cycle ------------------------------------------------------------------------
    void applicationDidFinishLaunching(views::UIApplication& application) override;
    void applicationWillResignActive(views::UIApplication& application) override;
    void applicationDidBecomeActive(views::UIApplication& application) override;
    void applicationDidReceiveMemoryWarning(views::UIApplication& application) override;
    void applicationSignificantTimeChange(views::UIApplication& application) override;
    void applicationWillTerminate(views::UIApplication& application) override;
    void describeStore(views::FieldVisitor& visitor) const override;

    // --- the store -------------------------------------------------------------------------
    // The settings and score store (settings_store.h); the delegate owns it for the whole run
    // and these forward to it under the names every screen uses.
    SettingsStore& store() { return store_; }
    const SettingsStore& store() const { return store_; }

    /// Full path of "SelectedColor.txt" in the Documents folder, computed on every call
    /// (empty when there is no Documents folder).
    std::string SetDataFilePath() const { return store_.dataFilePath(); }
    /// Loads the file into the store (missing or unreadable: nothing is read).
    void readData() { store_.read(); }
    /// Saves the store, merged with what the file holds by then (SettingsStore::write).
    /// Called at termination and whenever the store gains something a crash would otherwise
    /// lose.
    void writeDataToFile() { store_.write(); }
    /// Whether a setting or the board differs from what this copy last loaded or saved.
    bool hasUnsavedChanges() const { return store_.hasUnsavedChanges(); }
    /// Saves when there is something to save: screens call it on every change, so a kill
    /// loses nothing and leaving a screen with nothing changed writes nothing.
    void saveChanges() { store_.saveChanges(); }
    /// Removes the temporary files of saves that were cut short, once at launch.
    void removeInterruptedSaves() const { store_.removeInterruptedSaves(); }
    /// Applies the launch defaults to every absent setting, then slidevalue from its text.
    void applyDefaults() { store_.applyDefaults(); }

    /// The world board's client, from the launch on (null before it, and for a delegate that
    /// was not launched).
    world_board* worldBoard() const { return world_.get(); }

    views::UIWindow* window() const { return window_.get(); }
    void setWindow(std::shared_ptr<views::UIWindow> w) { window_ = std::move(w); }

    const std::string& carcolor() const { return store_.carcolor(); }
    void setCarcolor(std::string c) { store_.setCarcolor(std::move(c)); }
    const std::string& vswitch() const { return store_.vswitch(); }
    void setVswitch(std::string v) { store_.setVswitch(std::move(v)); }
    const std::string& sswitch() const { return store_.sswitch(); }
    void setSswitch(std::string s) { store_.setSswitch(std::move(s)); }
    float slidevalue() const { return store_.slidevalue(); }
    void setSlidevalue(float v) { store_.setSlidevalue(v); }
    std::vector<std::string>& arrScore() { return store_.arrScore(); }
    const std::vector<std::string>& arrScore() const { return store_.arrScore(); }
    void setArrScore(std::vector<std::string> s) { store_.setArrScore(std::move(s)); }
    std::vector<std::string>& arrPlayerName() { return store_.arrPlayerName(); }
    const std::vector<std::string>& arrPlayerName() const { return store_.arrPlayerName(); }
    void setArrPlayerName(std::vector<std::string> n) { store_.setArrPlayerName(std::move(n)); }

    /// How often a save that waits for another copy's lock is tried again, in seconds.
    static constexpr double kSaveRetryInterval = 0.25;

private:
    // The frame loop's clock, for trying a waiting save again.
    void frameUpdate(double dt) override;
    void frameLoopSlept(double seconds) override;
    double secondsUntilNextFrame() const override;

    std::shared_ptr<views::UIWindow> window_;
    SettingsStore store_;
    std::unique_ptr<world_board> world_;
    double sinceSaveTried_ = 0;
};
