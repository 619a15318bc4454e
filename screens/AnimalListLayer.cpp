#include "screens/AnimalListLayer.h"

#include <string>

#include "core/Catalog.h"
#include "core/Constants.h"
#include "core/Global.h"
#include "engine/base/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "screens/AnimalLayerInterface.h"
#include "screens/CustomAlertLayer.h"

const char* const IMG_BACKGROUND_Black = "Resource/drawable/transparent-background.png";
const char* const BACKGROUND = "Resource/drawable/animal_bg.png";
const char* const headingAnimalimg = "Resource/drawable/animals_heading.png";
const char* const CLOSE_NORMAL = "Resource/drawable/x.png";
const char* const CLOSE_SELECTED = "Resource/drawable/x_p.png";
// The rows' pictures are the animals' rows' (core/Catalog.h); these names are theirs.
const char* const Ani1_img_N = ANIMALS[0].listPicture;
const char* const Ani3_img_N = ANIMALS[2].listPicture;
const char* const Ani4_img_N = ANIMALS[3].listPicture;
const char* const Ani5_img_N = ANIMALS[4].listPicture;
const char* const Purchased_enabled = "1.png";
const char* const Purchased_disabled = "1a.png";
const char* const NotPurchased_enabled = "2.png";
const char* const NotPurchased_disabled = "2a.png";

// Shared by the whole class, so it can still be written after a list is destroyed. A value left at
// 1 would make later lists ignore their presses too.
int AnimalListLayer::m_ShowDialog = 0;

namespace {

const char* const TAG = "AnimalListLayer";

// A row for every animal with a list picture, in index order from the top, 69 layout units apart
// (the black cat has none).
constexpr float FIRST_ROW_Y = 260.0f; // layout units
constexpr float ROW_STEP = 69.0f;

} // namespace

AnimalListLayer* AnimalListLayer::create() {
    return eng::createZeroed<AnimalListLayer>();
}

AnimalListLayer::~AnimalListLayer() {
    // Removed by its owner while asking (the play screen was left): the alert went with it.
    if (m_pAlert) m_ShowDialog = 0;
}

bool AnimalListLayer::init() {
    if (!eng::Layer::init()) return false;
    loadUI();
    // Comes after loadUI without harm, since building the controls does not use the owner.
    m_pListener = nullptr;
    return true;
}

void AnimalListLayer::loadUI() {
    // The dark picture is small; scaled up it covers the whole screen.
    eng::Sprite* backdrop = eng::Sprite::create(IMG_BACKGROUND_Black);
    backdrop->setAnchorPoint({0.0f, 0.0f});
    backdrop->setPosition(0.0f, 0.0f);
    backdrop->setScale(2.5f);
    addChild(backdrop, 0);

    eng::Sprite* panel = eng::Sprite::create(BACKGROUND);
    panel->setAnchorPoint({0.0f, 0.0f});
    Global::setPosition(panel, {0.0f, 0.0f});
    addChild(panel, 0);

    eng::Sprite* heading = eng::Sprite::create(headingAnimalimg);
    Global::setPosition(heading, {160.0f, 380.0f});
    addChild(heading, 1);

    auto pressed = [this](eng::Object* sender) { btnClicked(sender); };
    m_btnClose = eng::Button::create(CLOSE_NORMAL, CLOSE_SELECTED, pressed);
    Global::setPosition(m_btnClose, {282.0f, 435.5f});

    // Ownership is read here only: the owner builds a new list after an unlock.
    eng::Menu* menu = eng::Menu::create({m_btnClose});
    float      y = FIRST_ROW_Y;
    for (const AnimalRow& animal : ANIMALS) {
        if (!animal.listPicture) continue;
        const bool        owned = animal.index == 0 || Global::isOwned(animal.index);
        const std::string normal =
            std::string(animal.listPicture) + (owned ? Purchased_enabled : NotPurchased_enabled);
        const std::string look =
            std::string(animal.listPicture) + (owned ? Purchased_disabled : NotPurchased_disabled);
        eng::Button* button = eng::Button::create(normal, look, pressed);
        Global::setPosition(button, {160.0f, y});
        m_aAnimalButtons[animal.index] = button;
        menu->addButton(button);
        y -= ROW_STEP;
    }
    menu->setAnchorPoint({0.0f, 0.0f});
    menu->setPosition(0.0f, 0.0f);
    addChild(menu, 1);
}

// Clears every highlight before setting one, so a repeated call after the animal changed moves the
// highlight instead of adding a second. With m_nAnimal at 1, entry 1 is null and no row is lit.
void AnimalListLayer::sceneLayout() {
    for (eng::Button* button : m_aAnimalButtons)
        if (button) button->unselect();
    // The app's Java side may set any index; only a kind with a row is highlighted.
    const int animal = Global::sharedInstance()->m_nAnimal;
    if (animal >= 0 && animal < ANIMAL_COUNT && m_aAnimalButtons[animal]) m_aAnimalButtons[animal]->select();
}

void AnimalListLayer::btnClicked(eng::Object* sender) {
    if (!isVisible()) return;
    // The list stays visible under its alert, so this test is what stops a second row or the close
    // button from acting meanwhile.
    if (m_ShowDialog == 1) return;
    Global::playEffect(Constants::EFFECT_BTN_CLICK());
    if (!m_pListener) {
        ENG_LOGW(TAG, "press before an owner was set; nothing to tell");
        return;
    }
    // The owner may close and destroy the list in either call: return at once after it.
    if (sender == m_btnClose) {
        m_pListener->AnimalListClosed();
        return;
    }
    for (int animal = 0; animal < ANIMAL_COUNT; ++animal) {
        if (m_aAnimalButtons[animal] && sender == m_aAnimalButtons[animal]) {
            // Stored before the call, because the owner may open the alert inside it and
            // answerAlert later reports this index. For the dog row: 3 is stored,
            // ShowPurchaseAlert(1) follows, and YES ends in AlertReturn(1, 1, 3).
            m_nAnimalIndex = animal;
            m_pListener->AnimalListRedeem(animal);
            return;
        }
    }
}

void AnimalListLayer::ShowPurchaseAlert(int kind) {
    if (m_pAlert) {
        ENG_LOGW(TAG, "an alert is already open; the alert of kind %d is not shown", kind);
        return;
    }
    // No member changes until the alert exists, so after a failure m_ShowDialog is still 0 and the
    // rows keep responding.
    CustomAlertLayer* alert = CustomAlertLayer::create();
    if (!alert) {
        ENG_LOGE(TAG, "the alert could not be built; the list stays as it is");
        return;
    }
    m_nAlertKind = kind;
    m_pAlert = alert;
    // Must precede loadUI, which picks the dialog picture from the kind.
    m_pAlert->m_nKind = kind;
    Global::setPosition(m_pAlert, {0.0f, 0.0f});
    // Depth 10 puts the alert above the panel at 0 and the heading and buttons at 1.
    addChild(m_pAlert, 10);
    m_pAlert->loadUI();
    m_pAlert->setVisible(true);
    m_pAlert->m_pListener = this;
    m_ShowDialog = 1;
}

void AnimalListLayer::CustomAlertYES() {
    // By the time the owner is told, m_pAlert is already null, so a list destroyed in this call
    // does not reset m_ShowDialog in its destructor. The assignment below does it in either case.
    answerAlert(1);
    // The list may be gone now: class-wide state only.
    m_ShowDialog = 0;
    ENG_LOGD(TAG, "YES");
}

void AnimalListLayer::CustomAlertNO() {
    answerAlert(0);
    m_ShowDialog = 0;
    ENG_LOGD(TAG, "No");
}

// Takes the alert down before telling the owner, so the list no longer refers to it when
// AlertReturn runs. The kind and animal are kept in members of the list and outlast the alert.
void AnimalListLayer::answerAlert(int answer) {
    if (m_pAlert) {
        removeChild(m_pAlert, true);
        m_pAlert = nullptr;
    }
    if (!m_pListener) {
        ENG_LOGW(TAG, "the alert was answered before an owner was set; nothing to tell");
        return;
    }
    m_pListener->AlertReturn(m_nAlertKind, answer, m_nAnimalIndex);
}
