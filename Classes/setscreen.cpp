/*
 * Lets the player set the volume and the sound, vibration and ghost switches, and stores each
 * change as it is made. The volume, sound and vibration go through the application's store, the
 * ghosts into the daily record. A switch has no flag of its own here: its handler reads the state
 * from the pictures its two buttons show, stores the opposite and then changes the pictures. OK
 * lets go of the controls and the root view, and the handlers that change a setting do nothing
 * once that view is gone.
 */
#include "setscreen.h"

#include <optional>

#include "daily_store.h"
#include "engine/director.h"
#include "race_plan.h"
#include "vantrelAppDelegate.h"
#include "views/ui_color.h"
#include "views/ui_image.h"
#include "views/ui_image_view.h"
#include "views/ui_label.h"

namespace {

constexpr const char* kTrack = "game+menu.mp3";
constexpr const char* kNoSoundDevice = "No sound device: the game is silent";

// Asked of the director at each use, so no reference to its player is kept between calls.
engine::AudioPlayer& audio() {
    return engine::Director::sharedDirector().audioPlayer();
}

}  // namespace

std::shared_ptr<engine::Scene> setscreen::scene() {
    return engine::Scene::withLayer<setscreen>();
}

bool setscreen::init() {
    attachViews();
    myview->addSubview(views::UIImageView::create(platform::kScreenBounds,
                                                  views::UIImage::imageNamed("setting_bg.png")));

    // Empty when there is no application or the stored text is neither "YES" nor "NO"; the
    // slider's interaction is then left as created and the switch gets no picture.
    const std::optional<bool> sound =
        app != nullptr ? SettingsStore::switchState(app->sswitch()) : std::nullopt;
    const std::optional<bool> vibration =
        app != nullptr ? SettingsStore::switchState(app->vswitch()) : std::nullopt;

    Volume_Slider = views::UISlider::create({{10, 173.5f}, {300, 30}});
    Volume_Slider->addTarget([this](views::UIControl* sender) { sliderAction(sender); },
                             views::UIControlEvent::ValueChanged);
    // The volume is saved when the player lets go of the slider, not at every step of a drag.
    Volume_Slider->addTarget(
        [this](views::UIControl*) {
            if (app != nullptr)
                app->saveChanges();
        },
        views::UIControlEvent::TouchUpInside);
    Volume_Slider->setBackgroundColor(views::UIColor::clearColor());
    // The range comes before the value, because setValue clamps to the range in force.
    Volume_Slider->setMinimumValue(0.0f);
    Volume_Slider->setMaximumValue(1.0f);
    Volume_Slider->setContinuous(true);
    if (sound)
        Volume_Slider->setUserInteractionEnabled(*sound);
    // Shown clamped by the slider; the store keeps what it holds until the player moves it.
    Volume_Slider->setValue(app != nullptr ? app->slidevalue() : 0.0f);
    Volume_Slider->setMinimumTrackImage(
        views::UIImage::imageNamed("volumebar_red1.png")->stretchableImageWithLeftCapWidth(10, 0),
        views::UIControlState::Normal);
    const auto thumb = views::UIImage::imageNamed("sound_slider_indicator.png");
    Volume_Slider->setThumbImage(thumb, views::UIControlState::Normal);
    // The same picture serves both states, so the thumb looks the same while it is held.
    Volume_Slider->setThumbImage(thumb, views::UIControlState::Highlighted);
    myview->addSubview(Volume_Slider);

    // A switch is a picture naming it and an on/off icon beside it; both toggle it, and both
    // show what is stored (neither picture for a value other than "YES" or "NO").
    auto addSwitch = [this](platform::Rect labelFrame, platform::Rect iconFrame,
                            void (setscreen::*toggle)(), std::shared_ptr<views::UIButton>& label,
                            std::shared_ptr<views::UIButton>& icon, const char* name,
                            std::optional<bool> stored) {
        // One action is copied into both buttons; toggle is a member function pointer, so it has
        // to be called on this screen.
        auto action = [this, toggle](views::UIControl*) { (this->*toggle)(); };
        // Both buttons start without a picture, and only a known stored value gives them one.
        // Without it the switch reads as off, so the first tap turns it on.
        label = customButton(labelFrame, "", action);
        myview->addSubview(label);
        icon = customButton(iconFrame, "", action);
        myview->addSubview(icon);
        if (stored)
            showSwitch(label, icon, name, *stored);
    };
    addSwitch({{25, 105}, {174, 23}}, {{218, 100}, {32, 32}}, &setscreen::actionOfVolumeButton,
              btnVolumeOn, btnVolumeOnImage, "sound", sound);
    addSwitch({{25, 250}, {229, 29}}, {{260, 249}, {32, 32}}, &setscreen::actionOfVibrateButton,
              btnVibrateOn, btnVibrateOnImage, "vibration", vibration);
    // Without a sound device the switch still shows (and keeps) what is stored, and this says
    // why nothing is heard.
    if (!audio().deviceOpen()) {
        // On the "Sound" heading's line, to its right.
        auto sign = views::UILabel::create({{70, 88}, {230, 16}});
        // The frame runs from x = 70 to 70 + 230 = 300, so the text ends there whatever its
        // length.
        sign->setTextAlignment(views::UITextAlignment::Right);
        sign->setBackgroundColor(views::UIColor::clearColor());
        sign->setTextColor(views::UIColor::colorWithRGBA(1, 214 / 255.f, 98 / 255.f, 1));
        sign->setFont(views::UIFont::boldSystemFontOfSize(11));
        sign->setText(kNoSoundDevice);
        myview->addSubview(sign);
    }

    myview->addSubview(customButton({{123, 315}, {74, 27}}, "ok_button.png",
                                    [this](views::UIControl* sender) { btnOkTapped(sender); }));
    // The race's own switch, kept with the daily race rather than in the six keys.
    addSwitch({{25, 395}, {229, 29}}, {{260, 393}, {32, 32}}, &setscreen::actionOfGhostButton,
              btnGhostOn, btnGhostOnImage, "ghosts", race_plan::ghostsOn());
    return true;
}

// Compares the image objects, not their names, so it relies on imageNamed giving the same object
// each time for one name.
bool setscreen::shows(const std::shared_ptr<views::UIButton>& button, const std::string& image) {
    if (!button)
        return false;
    const auto shown = button->backgroundImageForState(views::UIControlState::Normal);
    // The test for a picture comes first, so that a button without one never matches, even if the
    // named image were null too.
    return shown && shown == views::UIImage::imageNamed(image);
}

void setscreen::give(const std::shared_ptr<views::UIButton>& button, const std::string& image) {
    button->setBackgroundImage(views::UIImage::imageNamed(image), views::UIControlState::Normal);
}

void setscreen::showSwitch(const std::shared_ptr<views::UIButton>& label,
                           const std::shared_ptr<views::UIButton>& icon, const std::string& name,
                           bool on) {
    // For "sound" switched on, the label gets "sound_on.png" and the icon "on_icon.png". shows
    // looks for these same names, so the two places must change together.
    give(label, name + (on ? "_on.png" : "_off.png"));
    give(icon, on ? "on_icon.png" : "off_icon.png");
}

bool setscreen::showsOn(const std::shared_ptr<views::UIButton>& label,
                        const std::shared_ptr<views::UIButton>& icon, const std::string& name) {
    // One of the two pictures is enough to count as on; a switch showing neither counts as off.
    return shows(label, name + "_on.png") || shows(icon, "on_icon.png");
}

void setscreen::sliderAction(views::UIControl*) {
    if (!myview || app == nullptr)
        return;
    // The new value is stored even while the sound is off, but reaches the player only when it is
    // on.
    app->setSlidevalue(Volume_Slider->value());
    if (app->store().soundOn())
        audio().setBackgroundMusicVolume(app->slidevalue());
    // A step of the arrow keys is a whole change; a drag is saved when it ends.
    if (!Volume_Slider->isHighlighted())
        app->saveChanges();
}

void setscreen::actionOfVolumeButton() {
    if (!myview || app == nullptr)
        return;
    // The pictures decide which way to switch, so they are changed last in each branch, after the
    // store and the slider.
    if (showsOn(btnVolumeOn, btnVolumeOnImage, "sound")) {
        app->store().setSoundOn(false);
        Volume_Slider->setUserInteractionEnabled(false);
        if (audio().isBackgroundMusicPlaying())
            audio().stopBackgroundMusic();
        showSwitch(btnVolumeOn, btnVolumeOnImage, "sound", false);
    } else {
        // Music that is already playing is not started again. The volume is set after the start,
        // from the stored value and not from the slider.
        if (!audio().isBackgroundMusicPlaying()) {
            audio().playBackgroundMusic(kTrack, true);
            audio().setBackgroundMusicVolume(app->slidevalue());
        }
        app->store().setSoundOn(true);
        Volume_Slider->setUserInteractionEnabled(true);
        showSwitch(btnVolumeOn, btnVolumeOnImage, "sound", true);
    }
    // One save covers both branches.
    app->saveChanges();
}

void setscreen::actionOfVibrateButton() {
    if (!myview || app == nullptr)
        return;
    // When "vibration_off.png" and "off_icon.png" show, on is false, so true is stored and the
    // "on" pictures follow.
    const bool on = showsOn(btnVibrateOn, btnVibrateOnImage, "vibration");
    app->store().setVibrationOn(!on);
    showSwitch(btnVibrateOn, btnVibrateOnImage, "vibration", !on);
    app->saveChanges();
}

// Needs no application, unlike the other two switches, since the setting goes to the daily record
// in the documents folder.
void setscreen::actionOfGhostButton() {
    if (!myview)
        return;
    const bool on = showsOn(btnGhostOn, btnGhostOnImage, "ghosts");
    // Only the ghosts field of the record is changed here. The new state is taken from the
    // pictures, not from what the record holds.
    daily_store(race_plan::documentsFolder()).update([on](DailyRecord& record) {
        record.ghosts = !on;
    });
    showSwitch(btnGhostOn, btnGhostOnImage, "ghosts", !on);
}

void setscreen::btnOkTapped(views::UIControl*) {
    if (!myview)
        return;
    // Every change was saved as it was made; leaving with nothing changed writes nothing.
    if (app != nullptr)
        app->saveChanges();
    // These drop only the screen's own references. sliderAction and actionOfVolumeButton use
    // Volume_Slider without a null test, relying on their check of myview, so the root view must
    // go in the same call.
    btnVolumeOn.reset();
    btnVolumeOnImage.reset();
    btnVibrateOn.reset();
    btnVibrateOnImage.reset();
    btnGhostOn.reset();
    btnGhostOnImage.reset();
    Volume_Slider.reset();
    leaveForMenu();
}

// Takes the same way out as a tap on the button; the sender is not used, so null will do.
bool setscreen::pressOk() {
    btnOkTapped(nullptr);
    return true;
}

void setscreen::describeScreenFields(engine::NodeFieldVisitor& visitor) const {
    visitor.field("btnVolumeOn", btnVolumeOn.get());
    visitor.field("btnVolumeOnImage", btnVolumeOnImage.get());
    visitor.field("btnVibrateOn", btnVibrateOn.get());
    visitor.field("btnVibrateOnImage", btnVibrateOnImage.get());
    visitor.field("Volume_Slider", Volume_Slider.get());
    visitor.field("btnGhostOn", btnGhostOn.get());
    visitor.field("btnGhostOnImage", btnGhostOnImage.get());
}
