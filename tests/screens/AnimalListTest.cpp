// The animal list and its yes/no alert, opened by a small owner that answers as the play screen
// does: rows from ownership, the highlight of the animal in use, the alert's two pictures, one
// callback per answer, and nothing reaching the list while the alert asks.

#include <string>
#include <vector>

#include "core/Catalog.h"
#include "core/GameConstants.h"
#include "engine/base/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/Menu.h"
#include "screens/AnimalLayerInterface.h"
#include "screens/AnimalListLayer.h"
#include "screens/CustomAlertLayer.h"
#include "tests/screens/ScreensWorld.h"

namespace {

// Stands in for the play screen: opens the list the way it does and answers its reports by the
// same rules (an owned animal is chosen and the list closes; a locked one asks for the alert of
// the kind the balance allows; a confirmed unlock owns and selects it and closes the list).
class ListOwner : public eng::Layer, public AnimalLayerInterface {
public:
    static ListOwner* create() { return eng::createZeroed<ListOwner>(); }

    // A second open() without close() would overwrite m_pList while the earlier list stayed on as
    // a child, so close() comes first. The listener is set last, once the list is laid out and
    // visible.
    AnimalListLayer* open() {
        m_pList = AnimalListLayer::create();
        Global::setPosition(m_pList, {0.0f, 0.0f});
        addChild(m_pList, 7);
        m_pList->sceneLayout();
        m_pList->setVisible(true);
        m_pList->m_pListener = this;
        return m_pList;
    }
    // Does nothing when no list is open. Clearing m_pList after the removal keeps later code from
    // reaching a list that has gone; callers that still hold the pointer open() gave them must
    // drop it too.
    void close() {
        if (!m_pList) return;
        m_pList->setVisible(false);
        removeChild(m_pList, true);
        m_pList = nullptr;
    }

    void AnimalListClosed() override {
        m_aCalls.push_back("closed");
        close();
    }
    // An owned animal goes straight into m_nAnimal. A locked one is priced against the balance,
    // and a balance equal to the price is enough. With the dog at 150, 200 points ask for alert
    // kind 1 and 0 points for kind 0. The list stays open under the alert.
    void AnimalListRedeem(int animal) override {
        m_aCalls.push_back("redeem " + std::to_string(animal));
        Global* global = Global::sharedInstance();
        if (Global::isOwned(animal)) {
            global->m_nAnimal = animal;
            close();
        } else {
            m_pList->ShowPurchaseAlert(global->m_nTotalPoints >= ANIMAL_PRICE[animal] ? 1 : 0);
        }
    }
    // Only "yes" to kind 1 changes anything; "yes" to kind 0 and either "no" are just recorded.
    // The balance is not compared again here, because AnimalListRedeem did that when it picked the
    // kind. close() stays the last step, since the list that made this call is gone afterwards.
    void AlertReturn(int kind, int answer, int animal) override {
        m_aCalls.push_back("alert " + std::to_string(kind) + " " + std::to_string(answer) + " " +
                           std::to_string(animal));
        if (kind == 1 && answer == 1) {
            Global* global = Global::sharedInstance();
            global->m_nTotalPoints -= ANIMAL_PRICE[animal];
            global->m_bOwned[animal] = true;
            global->m_nAnimal = animal;
            close(); // the list is destroyed inside its own callback
        }
    }

    AnimalListLayer*         m_pList = nullptr; // the open list, not owned
    std::vector<std::string> m_aCalls;          // the list's reports, in order
};

class AnimalListTest : public ScreensWorld {
protected:
    // Centres of the controls, converted from layout points by L(): YES lands on (157.5, 333.3)
    // and NO on (337.5, 333.3) in design units.
    const eng::Point     CLOSE = L(282.0f, 435.5f);
    const eng::Point     YES = L(105.0f, 200.0f);
    const eng::Point     NO = L(225.0f, 200.0f);
    // The animal indices that have a row; index 1 has none, so loops over rows use this list
    // instead of counting up to ANIMAL_COUNT.
    static constexpr int ROWS[] = {0, 2, 3, 4};

    // Centre of an animal's row: index 3 gives (160, 122) in layout points, which is (240, 203.3)
    // in design units. The 0 at index 1 only fills the place of the animal without a row, so
    // Row(1) is no target to tap.
    eng::Point Row(int animal) const {
        const float y[ANIMAL_COUNT] = {260.0f, 0.0f, 191.0f, 122.0f, 53.0f};
        return L(160.0f, y[animal]);
    }
    // Start of a row's picture files, to which RowShows adds the ending: index 3 with "2a.png"
    // gives Resource/drawable/dog_2a.png. The empty entry at index 1 names no picture.
    static std::string Prefix(int animal) {
        const char* prefixes[ANIMAL_COUNT] = {"yellow_", "", "xmas_", "dog_", "rat_"};
        return std::string("Resource/drawable/") + prefixes[animal];
    }

    // A running scene with the owner, and the list opened on it.
    ListOwner* StartOwner() {
        eng::Scene* scene = eng::Scene::create();
        ListOwner*  owner = ListOwner::create();
        scene->addChild(owner);
        Run(scene);
        return owner;
    }
    // Uses whatever ownership, balance and chosen animal Global holds at this moment, so a test
    // that needs others for the first build sets them before calling.
    ListOwner* OpenList() {
        ListOwner* owner = StartOwner();
        owner->open();
        Frames(1);
        return owner;
    }
    // Counts direct children, so a list that was only hidden still counts; 0 proves that it was
    // removed. The same holds for Alerts() below.
    static int Lists(const eng::Node* owner) {
        int n = 0;
        for (const eng::Node* child : owner->children())
            n += dynamic_cast<const AnimalListLayer*>(child) != nullptr;
        return n;
    }
    static int Alerts(const eng::Node* list) {
        int n = 0;
        for (const eng::Node* child : list->children())
            n += dynamic_cast<const CustomAlertLayer*>(child) != nullptr;
        return n;
    }
    // Both pictures have to match, so a row with the right normal picture and the wrong pressed
    // one fails. A missing row gives false instead of a crash, and so does a picture that is not
    // in the texture cache.
    static bool RowShows(const AnimalListLayer* list, int animal, const char* normal, const char* pressed) {
        const eng::Button* row = list->m_aAnimalButtons[animal];
        return row && Shows(row->normalImage(), Prefix(animal) + normal) &&
               Shows(row->pressedImage(), Prefix(animal) + pressed);
    }
};

TEST_F(AnimalListTest, RowsShowOwnershipAsItStoodWhenTheListWasBuilt) {
    struct Case {
        const char* what;
        bool        owned[ANIMAL_COUNT];
    };
    const Case cases[] = {
        {"nothing owned, not even the flag of the yellow cat", {false, false, false, false, false}},
        {"everything owned", {true, true, true, true, true}},
        {"the dog only", {false, false, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Relaunch();
        // The flags go in before OpenList() because the rows take their pictures while the list is
        // being built. The first case clears even the yellow cat's flag, and its row must still
        // look owned.
        std::copy(std::begin(c.owned), std::end(c.owned), Global::sharedInstance()->m_bOwned);
        AnimalListLayer* list = OpenList()->m_pList;
        EXPECT_TRUE(RowShows(list, 0, "1.png", "1a.png")) << "the yellow cat is always owned";
        for (const int animal : {2, 3, 4}) {
            SCOPED_TRACE(animal);
            EXPECT_TRUE(c.owned[animal] ? RowShows(list, animal, "1.png", "1a.png")
                                        : RowShows(list, animal, "2.png", "2a.png"));
        }
        EXPECT_EQ(list->m_aAnimalButtons[1], nullptr) << "no row for the black cat";
        // The buttons are children of menus, so the count goes one level below the list. It also
        // catches a button that m_aAnimalButtons does not hold, such as a second one for the same
        // animal.
        int buttons = 0;
        for (const eng::Node* child : list->children())
            if (const auto* menu = dynamic_cast<const eng::Menu*>(child))
                buttons += int(menu->children().size());
        EXPECT_EQ(buttons, 5) << "close and four rows";
    }
}

TEST_F(AnimalListTest, EveryAnimalWithAListPictureHasItsRowOnTheScreenAndNoneOverlaps) {
    Relaunch();
    AnimalListLayer*       list = OpenList()->m_pList;
    std::vector<eng::Rect> rows;
    // Walks the catalogue instead of ROWS, so an animal that gains a list picture there but no
    // button in the list fails here.
    for (const AnimalRow& animal : ANIMALS) {
        SCOPED_TRACE(animal.item);
        const eng::Button* row = list->m_aAnimalButtons[animal.index];
        if (!animal.listPicture) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        // Stops the test before the row is dereferenced below.
        ASSERT_NE(row, nullptr);
        const char* look = animal.index == 0 ? "1.png" : "2.png"; // only the default animal is owned
        EXPECT_TRUE(Shows(row->normalImage(), animal.listPicture + std::string(look)));
        const eng::Rect box = row->boundingBox();
        EXPECT_GE(box.minY(), 0.0f) << "on the screen";
        EXPECT_LE(box.maxY(), 800.0f);
        // Compares with the rows met so far, which covers each pair once: four rows make six
        // comparisons. Only the heights count, and edges that just touch are apart.
        for (const eng::Rect& other : rows)
            EXPECT_TRUE(box.maxY() <= other.minY() || box.minY() >= other.maxY()) << "rows apart";
        rows.push_back(box);
    }
}

TEST_F(AnimalListTest, TheRowOfTheAnimalInUseIsHighlightedAndNoOtherRow) {
    struct Case {
        int animal;
        int highlighted; // -1: none
    };
    // The app's Java side may set any index; the dog and the rat are not owned here.
    const Case       cases[] = {{2, 2}, {0, 0}, {1, -1}, {3, 3}, {4, 4}, {5, -1}, {-1, -1}, {1000, -1}};
    AnimalListLayer* list = OpenList()->m_pList;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animal);
        Global::sharedInstance()->m_nAnimal = c.animal;
        list->sceneLayout(); // the same list again: the last highlight must go
        for (const int row : ROWS) {
            SCOPED_TRACE(row);
            const eng::Button* button = list->m_aAnimalButtons[row];
            // The selected state and the pressed picture are checked separately, since either
            // could change without the other.
            EXPECT_EQ(button->isSelected(), row == c.highlighted);
            EXPECT_EQ(button->pressedImage()->isVisible(), row == c.highlighted);
        }
    }
}

TEST_F(AnimalListTest, TheAlertShowsTheBuyPictureForAnyNonZeroKindAndNotEnoughForZero) {
    struct Case {
        int         kind;
        const char* picture;
    };
    // The owner here asks only for kinds 0 and 1, so the test calls ShowPurchaseAlert itself; 7
    // stands for the other non-zero kinds.
    const Case       cases[] = {{1, "Resource/drawable/buydialogue.png"},
                                {0, "Resource/drawable/notenoughdialogue.png"},
                                {7, "Resource/drawable/buydialogue.png"}};
    ListOwner*       owner = OpenList();
    AnimalListLayer* list = owner->m_pList;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        list->ShowPurchaseAlert(c.kind);
        Frames(1);
        CustomAlertLayer* alert = list->m_pAlert;
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->zOrder(), 10);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(AnimalListLayer::m_ShowDialog, 1);
        // Counts the sprites that have both the right picture and the right place, so a doubled
        // picture fails as well as a missing one.
        int shown = 0;
        for (const eng::Node* child : alert->children()) {
            const auto* sprite = dynamic_cast<const eng::Sprite*>(child);
            if (sprite && Shows(sprite, c.picture) && sprite->position() == eng::Point{0.0f, 250.0f}) ++shown;
        }
        EXPECT_EQ(shown, 1);
        // "No" removes the alert and leaves the list open, whatever the kind, so the same list
        // pointer serves the next case.
        Tap(NO);
        EXPECT_EQ(list->m_pAlert, nullptr);
    }
}

TEST_F(AnimalListTest, YesAndNoEachMakeOneCallbackRemoveTheAlertAndLeaveAKindZeroListUsable) {
    struct Case {
        const char* what;
        bool        yes;
        const char* printed;
        const char* report;
    };
    // The report holds kind, answer and animal, so "alert 0 1 3" is "yes" to the not-enough alert
    // for the dog. The printed text is matched with its case and its newline.
    const Case cases[] = {{"yes", true, "YES\n", "alert 0 1 3"}, {"no", false, "No\n", "alert 0 0 3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Relaunch(); // no points: the dog asks for the alert of kind 0
        ListOwner*       owner = OpenList();
        AnimalListLayer* list = owner->m_pList;
        // Cleared once the list is open, so that the two clicks expected below are the tap on the
        // row and the tap on the answer.
        ClearAudio();
        Tap(Row(3));
        ASSERT_EQ(Alerts(list), 1);
        // The trace goes to the log at debug level; standard output carries only what a flag asks for.
        const eng::LogLevel level = eng::logLevel();
        // The level is raised before the tap, or the debug line would not be written, and put back
        // afterwards so that later tests log as before.
        eng::setLogLevel(eng::LogLevel::Debug);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Tap(c.yes ? YES : NO);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        eng::setLogLevel(level);
        EXPECT_NE(log.find(std::string("[D] AnimalListLayer: ") + c.printed), std::string::npos) << log;
        EXPECT_EQ(owner->m_aCalls, (std::vector<std::string>{"redeem 3", c.report}));
        EXPECT_EQ(Alerts(list), 0);
        EXPECT_EQ(list->m_pAlert, nullptr);
        // The flag is static and shared by all lists, so it has to be back at 0 before the list
        // answers again; the tap on CLOSE below proves that it does.
        EXPECT_EQ(AnimalListLayer::m_ShowDialog, 0);
        EXPECT_EQ(Effects(), (std::vector<std::string>{CLICK, CLICK}));
        EXPECT_FALSE(Global::isOwned(3));

        Tap(CLOSE);
        EXPECT_EQ(owner->m_aCalls.back(), "closed");
        EXPECT_EQ(Lists(owner), 0);
    }
}

TEST_F(AnimalListTest, WhileTheAlertAsksTheRowsAndCloseDoNothing) {
    ListOwner*       owner = OpenList();
    AnimalListLayer* list = owner->m_pList;
    Tap(Row(4));
    ASSERT_NE(list->m_pAlert, nullptr);
    ClearAudio();
    // The x of 247 is about midway between YES at 157.5 and NO at 337.5, while row 2 at 318.3 is
    // almost level with them at 333.3. The tap therefore hits the row under the alert and neither
    // answer.
    const eng::Point row2BetweenTheAnswers{247.0f, Row(2).y};
    for (const eng::Point p : {Row(0), Row(3), Row(4), row2BetweenTheAnswers, CLOSE})
        Tap(p);
    EXPECT_TRUE(Effects().empty());
    // Still the one report from before the alert. Row(4) is among the taps, so asking again for
    // the same animal is ignored too.
    EXPECT_EQ(owner->m_aCalls, std::vector<std::string>{"redeem 4"});
    EXPECT_EQ(Alerts(list), 1);
    EXPECT_EQ(AnimalListLayer::m_ShowDialog, 1);
}

TEST_F(AnimalListTest, AConfirmedUnlockClosesTheListInsideTheAnswerAndTheNextListShowsItOwned) {
    Global* global = Global::sharedInstance();
    // Enough for the dog at 150, which leaves the 50 checked below.
    global->m_nTotalPoints = 200;
    ListOwner* owner = OpenList();
    Tap(Row(3));
    ASSERT_NE(owner->m_pList->m_pAlert, nullptr);
    EXPECT_EQ(owner->m_pList->m_nAlertKind, 1);
    Tap(YES);
    EXPECT_EQ(owner->m_aCalls, (std::vector<std::string>{"redeem 3", "alert 1 1 3"}));
    EXPECT_EQ(Lists(owner), 0);
    // The list is already gone here, but the static flag outlives it; left at 1, it would keep the
    // next list from answering.
    EXPECT_EQ(AnimalListLayer::m_ShowDialog, 0);
    EXPECT_EQ(global->m_nTotalPoints, 50);

    // Built after the purchase, this list shows the dog owned and, because the answer also put 3
    // into m_nAnimal, highlighted.
    AnimalListLayer* list = owner->open();
    Frames(1);
    EXPECT_TRUE(RowShows(list, 3, "1.png", "1a.png"));
    EXPECT_TRUE(list->m_aAnimalButtons[3]->isSelected());

    // An owned row never asks: the owner takes it and closes the list.
    Tap(Row(0));
    EXPECT_EQ(owner->m_aCalls.back(), "redeem 0");
    EXPECT_EQ(Lists(owner), 0);
    EXPECT_EQ(global->m_nAnimal, 0);
}

TEST_F(AnimalListTest, HiddenPopupsIgnorePresses) {
    ListOwner*       owner = OpenList();
    AnimalListLayer* list = owner->m_pList;
    Tap(Row(2));
    CustomAlertLayer* alert = list->m_pAlert;
    ASSERT_NE(alert, nullptr);
    ClearAudio();

    // Hidden between the touch's start and end, then pressed directly.
    Down(YES);
    Frames(1);
    alert->setVisible(false);
    Up(YES);
    Frames(1);
    // activate() skips the touch handling, so the hidden alert has to refuse the press itself.
    alert->m_btnYes->activate();
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(owner->m_aCalls, std::vector<std::string>{"redeem 2"});

    // The alert, the flag and the pointer are cleared by hand because no answer was given. With
    // the flag still at 1, CLOSE would be ignored on the alert's account and the hidden list would
    // go untested.
    list->removeChild(alert, true); // the list alone, hidden
    AnimalListLayer::m_ShowDialog = 0;
    list->m_pAlert = nullptr;
    list->setVisible(false);
    Tap(CLOSE);
    list->m_btnClose->activate();
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(owner->m_aCalls, std::vector<std::string>{"redeem 2"});
}

TEST_F(AnimalListTest, AListRemovedWhileAskingLeavesTheNextListAnswering) {
    ListOwner* owner = OpenList();
    Tap(Row(2));
    ASSERT_EQ(AnimalListLayer::m_ShowDialog, 1);
    // No answer is ever given here, so removing the list has to reset the static flag; otherwise
    // the tap on CLOSE in the next list would be ignored.
    owner->close(); // as when the play screen is left under the alert
    Frames(1);
    EXPECT_EQ(AnimalListLayer::m_ShowDialog, 0);

    owner->open();
    Frames(1);
    Tap(CLOSE);
    EXPECT_EQ(owner->m_aCalls.back(), "closed");
}

} // namespace
