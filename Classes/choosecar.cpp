/*
 * Shows one car picture at a time, pages through the pictures with two arrows and stores the
 * colour of the one tapped. The car button's own picture is the only record of which car is on
 * show: carOnShow reads it back, and both paging and choosing start from that position. Choosing
 * and OK end in leave, which lets go of the buttons before going to the menu.
 */
#include "choosecar.h"

#include "vantrelAppDelegate.h"
#include "views/ui_image.h"
#include "views/ui_image_view.h"

namespace {

constexpr int kPreviousTag = 4;
constexpr int kNextTag = 5;
// The colour stored for each position of arrCar.
constexpr const char* kColours[] = {"red", "green", "yellow"};

}  // namespace

std::shared_ptr<engine::Scene> choosecar::scene() {
    return engine::Scene::withLayer<choosecar>();
}

bool choosecar::init() {
    attachViews();
    // The order must match kColours, since a position found here picks the colour to store:
    // position 1 is Green_car.png and "green". A car added to one list needs its partner in the
    // other.
    arrCar = {"Red_car.png", "Green_car.png", "Yellow_car.png"};

    myview->addSubview(views::UIImageView::create(platform::kScreenBounds,
                                                  views::UIImage::imageNamed("menu_blank.png")));
    myview->addSubview(views::UIImageView::create({{10, 145}, {300, 190}},
                                                  views::UIImage::imageNamed("car_stage.png")));

    myview->addSubview(customButton({{123, 420}, {74, 27}}, "ok_button.png",
                                    [this](views::UIControl* sender) { button3Tapped(sender); }));

    btnCar = customButton({{65, 150}, {190, 140}}, arrCar[0],
                          [this](views::UIControl* sender) { choosecarTapped(sender); });
    myview->addSubview(btnCar);

    auto arrowAction = [this](views::UIControl* sender) { actionNextPrevious(sender); };
    btnPre = customButton({{110, 290}, {40, 40}}, "previous.png", arrowAction);
    btnPre->setTag(kPreviousTag);
    // The screen opens at position 0, which has nothing before it; from then on pageBy keeps the
    // arrows right.
    btnPre->setEnabled(false);
    myview->addSubview(btnPre);

    btnNext = customButton({{170, 290}, {40, 40}}, "next.png", arrowAction);
    btnNext->setTag(kNextTag);
    btnNext->setEnabled(true);
    myview->addSubview(btnNext);
    return true;
}

int choosecar::carOnShow() const {
    if (!btnCar)
        return -1;
    const auto shown = btnCar->backgroundImageForState(views::UIControlState::Normal);
    for (int position = 0; position < static_cast<int>(arrCar.size()); ++position) {
        // Compares the images themselves, not their names, so it relies on imageNamed giving an
        // equal image for the same name on every call.
        if (shown && shown == views::UIImage::imageNamed(arrCar[position]))
            return position;
    }
    return -1;
}

// The position is not checked here; pageBy has already kept it within arrCar.
void choosecar::showCar(int position) {
    btnCar->setBackgroundImage(views::UIImage::imageNamed(arrCar[position]),
                               views::UIControlState::Normal);
}

void choosecar::actionNextPrevious(views::UIControl* sender) {
    if (sender == nullptr)
        return;
    if (sender->tag() == kPreviousTag) {
        goToPreviousCar();
    } else if (sender->tag() == kNextTag) {
        goToNextCar();
    }
}

void choosecar::goToNextCar() {
    pageBy(1);
}

void choosecar::goToPreviousCar() {
    pageBy(-1);
}

void choosecar::pageBy(int step) {
    if (!myview)
        return;
    const int shown = carOnShow();
    const int next = shown + step;
    const int last = static_cast<int>(arrCar.size()) - 1;
    // An unknown car (-1) is tested separately because a step of 1 would turn it into 0, a valid
    // position. From green (1) a step of 1 gives 2, the last car, so "next" goes off and
    // "previous" on.
    if (shown < 0 || next < 0 || next > last)
        return;
    showCar(next);
    // An arrow is off where it has no car left to page to.
    btnPre->setEnabled(next > 0);
    btnNext->setEnabled(next < last);
}

void choosecar::choosecarTapped(views::UIControl*) {
    if (!myview)
        return;
    const int shown = carOnShow();
    // With no known car on show, or no app, nothing is stored, but the screen is still left.
    if (shown >= 0 && app != nullptr) {
        app->setCarcolor(kColours[shown]);
        // Saved at once, so the choice survives a crash or a kill.
        app->writeDataToFile();
    }
    leave();
}

void choosecar::button3Tapped(views::UIControl*) {
    leave();
}

void choosecar::leave() {
    if (!myview)
        return;
    btnCar.reset();
    btnPre.reset();
    btnNext.reset();
    leaveForMenu();
}

bool choosecar::pressOk() {
    button3Tapped(nullptr);
    return true;
}

void choosecar::describeScreenFields(engine::NodeFieldVisitor& visitor) const {
    visitor.field("arrCar", arrCar);
    visitor.field("btnCar", btnCar.get());
    visitor.field("btnPre", btnPre.get());
    visitor.field("btnNext", btnNext.get());
}
