#pragma once
// The car selection screen: one car at a time on a stage, arrows to page through red, green
// and yellow, a tap on the car to choose it, OK to go back without choosing.

#include <memory>
#include <string>
#include <vector>

#include "view_screen.h"
#include "views/ui_button.h"

class choosecar : public view_screen {
public:
    static std::shared_ptr<engine::Scene> scene();

    /// Builds the screen; it always opens on the red car, whatever colour is stored.
    bool init();

    /// Both arrows' action: tag 4 pages back, tag 5 forward, any other tag does nothing.
    void actionNextPrevious(views::UIControl* sender);
    void goToNextCar();
    void goToPreviousCar();
    /// The car picture's action (the game calls it choosecar, which C++ keeps for the
    /// constructor): stores the colour on show, saves it at once and leaves.
    void choosecarTapped(views::UIControl* sender);
    /// OK: leaves for the main menu without storing anything.
    void button3Tapped(views::UIControl* sender);

    std::string className() const override { return "choosecar"; }

private:
    bool pressOk() override;
    void describeScreenFields(engine::NodeFieldVisitor& visitor) const override;
    /// The position in arrCar of the car on show, told by the car button's picture; -1 when
    /// it shows none of them.
    int carOnShow() const;
    void showCar(int position);
    /// Shows the car `step` places on in arrCar, if there is one, and sets the arrows.
    void pageBy(int step);
    void leave();

    std::vector<std::string> arrCar;
    std::shared_ptr<views::UIButton> btnCar;
    std::shared_ptr<views::UIButton> btnPre;
    std::shared_ptr<views::UIButton> btnNext;
};
