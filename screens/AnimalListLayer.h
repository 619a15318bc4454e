#pragma once
// The animal list over the play screen: a row per animal of the catalog with a list picture
// (yellow cat 0, Christmas cat 2, dog 3, rat 4; the black cat 1 has none), owned or locked
// pictures, the animal in use highlighted. It decides nothing: presses go to the owner, which may ask for the
// yes/no alert, whose answer goes back to the owner.

#include "core/GameConstants.h"
#include <cstdint>

#include "engine/scene/Layer.h"
#include "screens/CustomAlertInterface.h"

namespace eng {
class Button;
class Object;
} // namespace eng
class AnimalLayerInterface;
class CustomAlertLayer;

extern const char* const IMG_BACKGROUND_Black;  // "Resource/drawable/transparent-background.png"
extern const char* const BACKGROUND;            // "Resource/drawable/animal_bg.png"
extern const char* const headingAnimalimg;      // "Resource/drawable/animals_heading.png"
extern const char* const CLOSE_NORMAL;          // "Resource/drawable/x.png"
extern const char* const CLOSE_SELECTED;        // "Resource/drawable/x_p.png"
extern const char* const Ani1_img_N;            // animal 0's list picture, "Resource/drawable/yellow_"
extern const char* const Ani3_img_N;            // animal 2's, "Resource/drawable/xmas_"
extern const char* const Ani4_img_N;            // animal 3's, "Resource/drawable/dog_"
extern const char* const Ani5_img_N;            // animal 4's, "Resource/drawable/rat_"
extern const char* const Purchased_enabled;     // "1.png"
extern const char* const Purchased_disabled;    // "1a.png"
extern const char* const NotPurchased_enabled;  // "2.png"
extern const char* const NotPurchased_disabled; // "2a.png"

class AnimalListLayer : public eng::Layer, public CustomAlertInterface {
public:
    static AnimalListLayer* create();
    ~AnimalListLayer() override; // a list that goes with its alert open lets the next one answer
    bool init() override;

    void loadUI();      // once, from init: ownership is read here
    void sceneLayout(); // highlights the row of the animal in use
    void btnClicked(eng::Object* sender);
    void ShowPurchaseAlert(int kind); // 1: the points cover the price; 0: they do not
    void CustomAlertYES() override;
    void CustomAlertNO() override;

    AnimalLayerInterface* m_pListener;    // the owner, not owned
    int32_t               m_nAlertKind;   // kind of the alert now open
    int32_t               m_nAnimalIndex; // the animal of the row pressed last
    eng::Button*          m_btnClose;
    eng::Button*          m_aAnimalButtons[ANIMAL_COUNT]; // by animal index; null for one without a row
    CustomAlertLayer*     m_pAlert;                       // the alert now shown

    static int m_ShowDialog; // 1 while an alert of the list is open

private:
    // Removes the alert and tells the owner, which may destroy this list in the call.
    void answerAlert(int answer);
};
