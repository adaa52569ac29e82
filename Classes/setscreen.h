#pragma once
// The settings screen: sound on or off (music and effects alike), one volume, vibration on or
// off. Every change reaches the store at once and the sound switch and the volume act on the
// music at once; OK saves and goes back to the main menu.

#include <memory>
#include <string>

#include "view_screen.h"
#include "views/ui_button.h"
#include "views/ui_slider.h"

class setscreen : public view_screen {
public:
    static std::shared_ptr<engine::Scene> scene();

    /// Builds the screen from the stored settings. A switch stored as neither "YES" nor "NO"
    /// shows blank buttons; a volume outside 0..1 shows clamped but is not written back.
    bool init();

    /// The slider's value-changed action: the new volume, for the music too while sound is on.
    void sliderAction(views::UIControl* sender);
    /// Both sound buttons' action: toggles sound, as the buttons' pictures tell it now.
    void actionOfVolumeButton();
    /// Both vibration buttons' action: toggles vibration, as the buttons' pictures tell it.
    void actionOfVibrateButton();
    /// Both ghost buttons' action: ghosts on or off in the daily race's file, at once.
    void actionOfGhostButton();
    /// OK: saves the settings at once and leaves for the main menu.
    void btnOkTapped(views::UIControl* sender);

    std::string className() const override { return "setscreen"; }

private:
    bool pressOk() override;
    void describeScreenFields(engine::NodeFieldVisitor& visitor) const override;
    static bool shows(const std::shared_ptr<views::UIButton>& button, const std::string& image);
    static void give(const std::shared_ptr<views::UIButton>& button, const std::string& image);
    /// A switch's two buttons showing it on or off: the picture `<name>_on.png` or
    /// `<name>_off.png` and the on or off icon.
    static void showSwitch(const std::shared_ptr<views::UIButton>& label,
                           const std::shared_ptr<views::UIButton>& icon, const std::string& name,
                           bool on);
    /// The switch shows on: either of its buttons says so.
    static bool showsOn(const std::shared_ptr<views::UIButton>& label,
                        const std::shared_ptr<views::UIButton>& icon, const std::string& name);

    std::shared_ptr<views::UIButton> btnVolumeOn;
    std::shared_ptr<views::UIButton> btnVolumeOnImage;
    std::shared_ptr<views::UIButton> btnVibrateOn;
    std::shared_ptr<views::UIButton> btnVibrateOnImage;
    std::shared_ptr<views::UISlider> Volume_Slider;
    std::shared_ptr<views::UIButton> btnGhostOn;
    std::shared_ptr<views::UIButton> btnGhostOnImage;
};
