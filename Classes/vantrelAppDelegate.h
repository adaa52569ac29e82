#pragma once
// The application delegate: the launch sequence, the life-cycle handlers, and the settings
// and score store that every screen and the race read and write for the whole run.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plist.h"
#include "views/ui_application.h"
#include "views/ui_window.h"

class vantrelAppDelegate final : public views::UIApplicationDelegate {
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
    /// Full path of "SelectedColor.txt" in the Documents folder, computed on every call
    /// (empty when there is no Documents folder).
    std::string SetDataFilePath() const;
    /// Loads the file into the fields (missing or unreadable: nothing is read). What it
    /// loaded is remembered, so a later save knows what this copy of the game changed.
    void readData();
    /// Writes the six keys atomically, merged with what the file holds by then (another copy
    /// of the game may have saved since this one loaded): under the folder's lock, the
    /// settings this copy changed and the scores it added go over the file's, the board
    /// ranked and cut to five as the race end does. An unreadable file is first kept beside
    /// it as "SelectedColor.txt.unreadable". A failed write leaves the old file whole and says
    /// so on standard error. Called at termination and whenever the store gains something a
    /// crash would otherwise lose.
    void writeDataToFile();
    /// Whether a setting or the board differs from what this copy last loaded or saved.
    bool hasUnsavedChanges() const;
    /// Saves when there is something to save: screens call it on every change, so a kill
    /// loses nothing and leaving a screen with nothing changed writes nothing.
    void saveChanges();
    /// Removes the temporary files of saves that were cut short (a crash, a kill) beside the
    /// saved file. Done once at launch, under the same lock as a save.
    void removeInterruptedSaves() const;

    views::UIWindow* window() const { return window_.get(); }
    void setWindow(std::shared_ptr<views::UIWindow> w) { window_ = std::move(w); }

    const std::string& carcolor() const { return carcolor_.value(); }
    void setCarcolor(std::string c) { carcolor_ = std::move(c); }
    const std::string& vswitch() const { return vswitch_.value(); }
    void setVswitch(std::string v) { vswitch_ = std::move(v); }
    const std::string& sswitch() const { return sswitch_.value(); }
    void setSswitch(std::string s) { sswitch_ = std::move(s); }
    float slidevalue() const { return slidevalue_; }
    void setSlidevalue(float v) { slidevalue_ = v; }
    std::vector<std::string>& arrScore() { return arrScore_; }
    const std::vector<std::string>& arrScore() const { return arrScore_; }
    void setArrScore(std::vector<std::string> s) { arrScore_ = std::move(s); }
    std::vector<std::string>& arrPlayerName() { return arrPlayerName_; }
    const std::vector<std::string>& arrPlayerName() const { return arrPlayerName_; }
    void setArrPlayerName(std::vector<std::string> n) { arrPlayerName_ = std::move(n); }

    /// Applies the launch defaults to every absent setting, then slidevalue from locslide
    /// (a volume that reads as infinite counts as no number: 0.0).
    void applyDefaults();

    /// What a text reads as a number: the longest leading decimal number (white space before
    /// it skipped; "nan", "inf" and hexadecimal are not decimal numbers), else 0.0.
    static float floatValue(std::string_view text);

private:
    /// The store as this copy last loaded or saved it: what a save compares against to find
    /// this copy's own changes.
    struct Baseline {
        std::optional<std::string> carcolor;
        std::optional<std::string> vswitch;
        std::optional<std::string> sswitch;
        float slidevalue = 0;
        std::vector<std::string> arrScore;
        std::vector<std::string> arrPlayerName;
    };
    void rememberBaseline();
    /// Keeps an unreadable saved file beside it before a save replaces it (the oldest such
    /// copy wins), saying so once. False when no copy could be made: nothing may be saved.
    bool keepUnreadable(const std::filesystem::path& file, const std::string& reason);

    std::shared_ptr<views::UIWindow> window_;
    std::optional<std::string> carcolor_;
    std::optional<platform::PlistValue> dict_;
    std::optional<std::string> vswitch_;
    std::optional<std::string> sswitch_;
    float slidevalue_ = 0;
    std::optional<std::string> locslide_;
    std::vector<std::string> arrScore_;
    std::vector<std::string> arrPlayerName_;
    // Set for a delegate made with its own Documents folder; else the application's is used.
    std::optional<std::filesystem::path> documentsFolder_;
    std::optional<Baseline> baseline_;  // absent until something was loaded
    bool unreadableReported_ = false;
};
