#include "setscreen.h"

#include "engine/director.h"
#include "vantrelAppDelegate.h"
#include "views/ui_color.h"
#include "views/ui_image.h"
#include "views/ui_image_view.h"

namespace {

constexpr const char* kTrack = "game+menu.mp3";

engine::AudioPlayer& audio() {
    return engine::Director::sharedDirector().audioPlayer();
}

}  // namespace

std::shared_ptr<engine::Scene> setscreen::scene() {
    return engine::Scene::withLayer<setscreen>();
}

bool setscreen::init() {
    attachViews();
    myview->addSubview(views::UIImageView::create({{0, 0}, {320, 480}},
                                                  views::UIImage::imageNamed("setting_bg.png")));

    const std::string sound = app != nullptr ? app->sswitch() : std::string();
    const std::string vibration = app != nullptr ? app->vswitch() : std::string();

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
    Volume_Slider->setMinimumValue(0.0f);
    Volume_Slider->setMaximumValue(1.0f);
    Volume_Slider->setContinuous(true);
    if (sound == "YES") {
        Volume_Slider->setUserInteractionEnabled(true);
    } else if (sound == "NO") {
        Volume_Slider->setUserInteractionEnabled(false);
    }
    // Shown clamped by the slider; the store keeps what it holds until the player moves it.
    Volume_Slider->setValue(app != nullptr ? app->slidevalue() : 0.0f);
    Volume_Slider->setMinimumTrackImage(
        views::UIImage::imageNamed("volumebar_red1.png")->stretchableImageWithLeftCapWidth(10, 0),
        views::UIControlState::Normal);
    const auto thumb = views::UIImage::imageNamed("sound_slider_indicator.png");
    Volume_Slider->setThumbImage(thumb, views::UIControlState::Normal);
    Volume_Slider->setThumbImage(thumb, views::UIControlState::Highlighted);
    myview->addSubview(Volume_Slider);

    auto volumeAction = [this](views::UIControl*) { actionOfVolumeButton(); };
    btnVolumeOn = customButton({{25, 105}, {174, 23}}, "", volumeAction);
    myview->addSubview(btnVolumeOn);
    btnVolumeOnImage = customButton({{218, 100}, {32, 32}}, "", volumeAction);
    myview->addSubview(btnVolumeOnImage);
    if (sound == "YES") {
        give(btnVolumeOn, "sound_on.png");
        give(btnVolumeOnImage, "on_icon.png");
    } else if (sound == "NO") {
        give(btnVolumeOn, "sound_off.png");
        give(btnVolumeOnImage, "off_icon.png");
    }

    auto vibrateAction = [this](views::UIControl*) { actionOfVibrateButton(); };
    btnVibrateOn = customButton({{25, 250}, {229, 29}}, "", vibrateAction);
    myview->addSubview(btnVibrateOn);
    btnVibrateOnImage = customButton({{260, 249}, {32, 32}}, "", vibrateAction);
    myview->addSubview(btnVibrateOnImage);
    if (vibration == "YES") {
        give(btnVibrateOn, "vibration_on.png");
        give(btnVibrateOnImage, "on_icon.png");
    } else if (vibration == "NO") {
        give(btnVibrateOn, "vibration_off.png");
        give(btnVibrateOnImage, "off_icon.png");
    }

    myview->addSubview(customButton({{123, 315}, {74, 27}}, "ok_button.png",
                                    [this](views::UIControl* sender) { btnOkTapped(sender); }));
    return true;
}

bool setscreen::shows(const std::shared_ptr<views::UIButton>& button, const std::string& image) {
    if (!button)
        return false;
    const auto shown = button->backgroundImageForState(views::UIControlState::Normal);
    return shown && shown == views::UIImage::imageNamed(image);
}

void setscreen::give(const std::shared_ptr<views::UIButton>& button, const std::string& image) {
    button->setBackgroundImage(views::UIImage::imageNamed(image), views::UIControlState::Normal);
}

void setscreen::sliderAction(views::UIControl*) {
    if (!myview || app == nullptr)
        return;
    app->setSlidevalue(Volume_Slider->value());
    if (app->sswitch() == "YES")
        audio().setBackgroundMusicVolume(app->slidevalue());
    // A step of the arrow keys is a whole change; a drag is saved when it ends.
    if (!Volume_Slider->isHighlighted())
        app->saveChanges();
}

void setscreen::actionOfVolumeButton() {
    if (!myview || app == nullptr)
        return;
    const bool soundOn =
        shows(btnVolumeOn, "sound_on.png") || shows(btnVolumeOnImage, "on_icon.png");
    if (soundOn) {
        app->setSswitch("NO");
        Volume_Slider->setUserInteractionEnabled(false);
        if (audio().isBackgroundMusicPlaying())
            audio().stopBackgroundMusic();
        give(btnVolumeOn, "sound_off.png");
        give(btnVolumeOnImage, "off_icon.png");
    } else {
        if (!audio().isBackgroundMusicPlaying()) {
            audio().playBackgroundMusic(kTrack, true);
            audio().setBackgroundMusicVolume(app->slidevalue());
        }
        app->setSswitch("YES");
        Volume_Slider->setUserInteractionEnabled(true);
        give(btnVolumeOn, "sound_on.png");
        give(btnVolumeOnImage, "on_icon.png");
    }
    app->saveChanges();
}

void setscreen::actionOfVibrateButton() {
    if (!myview || app == nullptr)
        return;
    const bool vibrationOn =
        shows(btnVibrateOn, "vibration_on.png") || shows(btnVibrateOnImage, "on_icon.png");
    if (vibrationOn) {
        app->setVswitch("NO");
        give(btnVibrateOn, "vibration_off.png");
        give(btnVibrateOnImage, "off_icon.png");
    } else {
        app->setVswitch("YES");
        give(btnVibrateOn, "vibration_on.png");
        give(btnVibrateOnImage, "on_icon.png");
    }
    app->saveChanges();
}

void setscreen::btnOkTapped(views::UIControl*) {
    if (!myview)
        return;
    // Every change was saved as it was made; leaving with nothing changed writes nothing.
    if (app != nullptr)
        app->saveChanges();
    btnVolumeOn.reset();
    btnVolumeOnImage.reset();
    btnVibrateOn.reset();
    btnVibrateOnImage.reset();
    Volume_Slider.reset();
    leaveForMenu();
}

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
}
