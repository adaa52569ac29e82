#pragma once
// The settings and score store: the player's settings and the board of five best scores, held
// for the whole run, loaded from "SelectedColor.txt" in the Documents folder and saved back to
// it. Running copies of the game share the file: a save merges what this copy changed into
// what the file holds by then.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plist.h"
#include "views/field_visitor.h"

class SettingsStore {
public:
    /// The file's name in the Documents folder (a property list, despite ".txt").
    static constexpr std::string_view kFileName = "SelectedColor.txt";

    // The six keys of the file, in the order they are written. The file holds these and no
    // others.
    static constexpr std::string_view kCarColorKey = "selectedCarColor";
    static constexpr std::string_view kVibrationKey = "vivrate";
    static constexpr std::string_view kSoundKey = "sound";
    static constexpr std::string_view kVolumeKey = "slide";
    static constexpr std::string_view kScoresKey = "score";
    static constexpr std::string_view kNamesKey = "playerName";

    /// The stored texts of a switch. Only kOn exactly is on; the settings screen shows
    /// neither state for a text that is neither.
    static constexpr std::string_view kOn = "YES";
    static constexpr std::string_view kOff = "NO";

    /// A store in the running application's Documents folder.
    SettingsStore() = default;
    /// A store in the given folder instead (an empty path: no folder, nothing is saved).
    explicit SettingsStore(std::filesystem::path documentsFolder);

    /// How long a save during play waits for another copy's save to finish before it leaves
    /// its changes pending (a save takes milliseconds), and how long the last save, when the
    /// game ends, waits: after it the changes are lost, so it waits longer.
    static constexpr double kSaveLockWait = 0.1;
    static constexpr double kExitLockWait = 3.0;

    /// What a save did.
    enum class Saved {
        Done,     // the file holds this copy's store (or there is no Documents folder)
        Pending,  // another copy held the folder's lock: the changes wait for retrySave()
        Failed,   // the file could not be written (said on standard error)
        Refused,  // the file is another user's or a link that may not be followed (said once)
    };

    /// Full path of the file in the Documents folder, computed on every call (empty when
    /// there is no Documents folder).
    std::string dataFilePath() const;
    /// Loads the file into the settings and the board (missing or unreadable: nothing is
    /// read). What it loaded is remembered, so a later save knows what this copy changed. The
    /// board keeps the five best rows whose score is one the game writes, ranked as the race
    /// end ranks them; any other row goes whole, name and score.
    void read();
    /// Fills every absent setting with its default ("red", "YES", "YES", volume "0.5"), then
    /// the volume from its text (a text that reads as infinite counts as no number: 0.0).
    void applyDefaults();
    /// Writes the six keys atomically, merged with what the file holds by then (another copy
    /// of the game may have saved since this one loaded): under the folder's lock, the
    /// settings this copy changed and the scores it added go over the file's, the board
    /// ranked and cut to five as the race end does. The file is replaced only while it is
    /// still the version this save read (else the merge is done again), so a copy that lost
    /// the lock, or a folder that cannot be locked, never replaces a newer file. When another
    /// copy holds the lock for all of lockWaitSeconds, nothing is written and the changes stay
    /// pending. An unreadable file is first kept beside it ("SelectedColor.txt.unreadable",
    /// or ".unreadable.1" … when that name is taken). A failed write leaves the old file whole
    /// and says so on standard error; the changes then stay in memory for the next save.
    Saved write(double lockWaitSeconds = kSaveLockWait);
    /// Whether a setting or the board differs from what this copy last loaded or saved.
    bool hasUnsavedChanges() const;
    /// Saves when there is something to save.
    void saveChanges();
    /// The save at the end of the game: it waits for the lock (kExitLockWait) when this copy
    /// has changes, and says so when they are lost.
    void saveBeforeExit();
    /// Whether a save is waiting for another copy to release the folder's lock.
    bool savePending() const { return savePending_; }
    /// Tries a pending save again without waiting for the lock.
    void retrySave();
    /// Removes the temporary files of saves that were cut short (a crash, a kill) beside the
    /// file, at launch. Only while no other copy saves (one try at the lock, no wait): a
    /// temporary file then belongs to no save in progress.
    void removeInterruptedSaves() const;

    // --- the settings and the board ----------------------------------------------------------
    // A string setting is absent between read() and applyDefaults(); its accessor then
    // throws.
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

    /// What a switch's stored text says: on for kOn, off for kOff, neither for anything else.
    static std::optional<bool> switchState(std::string_view stored);
    /// The stored text of a switch that is on or off.
    static std::string switchText(bool on) { return std::string(on ? kOn : kOff); }

    /// Sound (music and effects) and vibration are on only when their switch is kOn.
    bool soundOn() const { return sswitch_ == kOn; }
    bool vibrationOn() const { return vswitch_ == kOn; }
    void setSoundOn(bool on) { sswitch_ = switchText(on); }
    void setVibrationOn(bool on) { vswitch_ = switchText(on); }

    /// The six fields as the state dump shows them (an absent setting is null).
    void describe(views::FieldVisitor& visitor) const;

    /// Clears both lists (the launch starts from two empty ones before reading).
    void clearBoard();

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
    /// The file's next content: this copy's changes over what the file holds (disk, null for
    /// no readable file).
    struct Merged {
        platform::PlistValue dict;
        std::string slideText;
        std::vector<std::string> scores;
        std::vector<std::string> names;
    };
    Merged merge(const platform::PlistValue* disk) const;
    /// Keeps an unreadable saved file beside it before a save replaces it (the oldest such
    /// copy wins), saying so once. False when no copy could be made: nothing may be saved.
    bool keepUnreadable(const std::filesystem::path& file, const std::string& reason);
    /// Says once that the file is refused (another user's, or a link that is not followed).
    void reportRefusal(const std::string& path, const std::string& refusal);

    std::optional<std::string> carcolor_;
    std::optional<platform::PlistValue> dict_;  // the file's image: filled on read and write
    std::optional<std::string> vswitch_;
    std::optional<std::string> sswitch_;
    float slidevalue_ = 0;
    std::optional<std::string> locslide_;  // the volume's text as stored
    std::vector<std::string> arrScore_;
    std::vector<std::string> arrPlayerName_;
    // Set for a store made with its own Documents folder; else the application's is used.
    std::optional<std::filesystem::path> documentsFolder_;
    std::optional<Baseline> baseline_;  // absent until something was loaded
    bool unreadableReported_ = false;
    bool refusalReported_ = false;
    bool lockReported_ = false;  // that the folder cannot be locked
    bool savePending_ = false;
};
