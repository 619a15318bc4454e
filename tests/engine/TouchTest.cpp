// Touch routing: an enabled, visible button of a shown menu takes its touch (top-most menu
// first); every other touch goes, with the others of its event, to every touch-enabled layer.

#include <ostream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/runtime/Input.h"
#include "engine/scene/Button.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

namespace {

using enginetest::EngineTest;

// Sends touches and keys through the director's queue and compares this log with the expected
// sequence. TouchLayer logs what reaches a layer and makeButton's callback logs presses, so one
// list shows both who got an input and in what order. Input is only queued at first and is
// delivered by the next runFrame(), which is why send() pairs the two. SetUp empties the log,
// since it outlives each test.
std::vector<std::string> s_aLog;

class TouchLayer : public eng::Layer {
public:
    // Runs init() before setting the flags and leaves the only reference to the pool, so the
    // caller must add the layer to a parent to keep it.
    static TouchLayer* create(const std::string& name, bool touches = true, bool keys = false) {
        auto* layer = new TouchLayer();
        layer->m_sName = name;
        layer->init();
        layer->setTouchEnabled(touches);
        layer->setKeyEnabled(keys);
        layer->autorelease();
        return layer;
    }
    void onTouchesBegan(const eng::TouchList& t) override { record("began", t); }
    void onTouchesMoved(const eng::TouchList& t) override { record("moved", t); }
    void onTouchesEnded(const eng::TouchList& t) override { record("ended", t); }
    void onTouchesCancelled(const eng::TouchList& t) override { record("cancelled", t); }
    void onKeyReleased(int keyCode) override { s_aLog.push_back(m_sName + ".key" + std::to_string(keyCode)); }

private:
    // Writes one entry per event and not per touch, with the ids in the order received, for
    // example "front.began 2 3". That shows whether touches arrived together.
    void record(const char* phase, const eng::TouchList& touches) {
        std::string entry = m_sName + "." + phase;
        for (const eng::Touch& touch : touches) {
            entry += " " + std::to_string(touch.id);
        }
        s_aLog.push_back(entry);
    }
    std::string m_sName;
};

// All three positions are the same, so the touch carries no movement of its own; tests move a
// finger by sending the same id with another place.
eng::Touch touchAt(int id, float x, float y) {
    eng::Touch touch;
    touch.id = id;
    touch.location = touch.previous = touch.start = {x, y};
    return touch;
}

class TouchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        useRenderer();
        s_aLog.clear();
    }

    // A 100 x 40 button centred at design (240, 400) that logs its presses.
    eng::Button* makeButton(const std::string& name) {
        // The size comes from the normal picture, 100 x 40, so the button covers x from 190 to 290
        // and y from 380 to 420. The view is 800 high, so its centre is at y = 400 whether counted
        // from the top or the bottom.
        eng::Button* button =
            eng::Button::create("button_nl.png", "button_st.png", [this, name](eng::Object* sender) {
                s_aLog.push_back(name + ".pressed");
                m_pLastSender = sender;
            });
        button->setPosition(240.0f, 400.0f);
        return button;
    }

    void send(eng::TouchPhase phase, const eng::TouchList& touches) {
        director().queueTouches(phase, touches);
        director().runFrame(enginetest::FRAME);
    }
    void tap(float x, float y) {
        // Press and release go out in separate frames under one id, which ties the release to the
        // button that took the press.
        send(eng::TouchPhase::Began, {touchAt(1, x, y)});
        send(eng::TouchPhase::Ended, {touchAt(1, x, y)});
    }

    // Not retained: it is meant for comparing addresses, not for use as an object.
    eng::Object* m_pLastSender = nullptr;
};

// One tap and the state of everything above it: a press needs the button enabled and the button,
// its menu and the node holding the menu all visible.
struct RouteCase {
    const char* name;
    bool        buttonEnabled, buttonVisible, menuVisible, holderVisible;
    float       viewX, viewY; // where the tap lands, view pixels (y down)
    bool        pressed;      // true: the button fires; false: the layer gets the touch
};
void PrintTo(const RouteCase& c, std::ostream* out) {
    *out << c.name;
}

class TouchRouteTest : public TouchTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(TouchRouteTest, EnabledShownButtonsTakeTheTouchOthersLetItThrough) {
    const RouteCase& c = GetParam();
    eng::Scene*      scene = runScene();
    TouchLayer*      layer = TouchLayer::create("layer");
    eng::Node*       holder = eng::Node::create();
    eng::Button*     button = makeButton("button");
    eng::Menu*       menu = eng::Menu::create({button});
    scene->addChild(layer);
    // The holder sits between layer and menu so that an ancestor other than the menu itself can be
    // hidden.
    layer->addChild(holder);
    holder->addChild(menu);
    button->setEnabled(c.buttonEnabled);
    button->setVisible(c.buttonVisible);
    menu->setVisible(c.menuVisible);
    holder->setVisible(c.holderVisible);

    tap(c.viewX, c.viewY);
    if (c.pressed) {
        // The whole log is compared, so this also proves that the layer heard nothing of the tap.
        EXPECT_EQ(s_aLog, std::vector<std::string>{"button.pressed"});
        EXPECT_EQ(m_pLastSender, button);
    } else {
        EXPECT_EQ(s_aLog, (std::vector<std::string>{"layer.began 1", "layer.ended 1"}));
    }
}

// The edges belong to the button: 240 + 50 = 290 still presses, 290.5 does not. A view y of 380 is
// 800 - 380 = 420 in design space, the top edge at 400 + 20. The last four cases each turn off one
// flag with the tap at the centre.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchRouteTest,
    ::testing::Values(RouteCase{"enabled", true, true, true, true, 240, 400, true},
                      RouteCase{"onTheRightEdge", true, true, true, true, 290, 400, true},
                      RouteCase{"onTheTopEdge", true, true, true, true, 240, 380, true},
                      RouteCase{"justOutside", true, true, true, true, 290.5f, 400, false},
                      RouteCase{"disabled", false, true, true, true, 240, 400, false},
                      RouteCase{"buttonHidden", true, false, true, true, 240, 400, false},
                      RouteCase{"menuHidden", true, true, false, true, 240, 400, false},
                      RouteCase{"ancestorHidden", true, true, true, false, 240, 400, false}),
    [](const ::testing::TestParamInfo<RouteCase>& param) { return std::string(param.param.name); });

TEST_F(TouchTest, PressedLookFollowsTheTouchAndOnlyAReleaseOnTheButtonFires) {
    eng::Scene*  scene = runScene();
    TouchLayer*  layer = TouchLayer::create("layer");
    eng::Button* button = makeButton("button");
    scene->addChild(layer);
    layer->addChild(eng::Menu::create({button}));
    EXPECT_EQ(button->contentSize(), eng::Size(100.0f, 40.0f));

    send(eng::TouchPhase::Began, {touchAt(1, 240, 400)});
    EXPECT_TRUE(button->isSelected());
    EXPECT_TRUE(button->pressedImage()->isVisible());
    EXPECT_FALSE(button->normalImage()->isVisible());
    send(eng::TouchPhase::Moved, {touchAt(1, 100, 100)});
    EXPECT_FALSE(button->isSelected());
    // (250, 410) is back inside the button, and the same touch selects it again without a new
    // press.
    send(eng::TouchPhase::Moved, {touchAt(1, 250, 410)});
    EXPECT_TRUE(button->isSelected());
    send(eng::TouchPhase::Moved, {touchAt(1, 100, 100)});
    send(eng::TouchPhase::Ended, {touchAt(1, 100, 100)});
    EXPECT_FALSE(button->isSelected());
    EXPECT_TRUE(s_aLog.empty()); // claimed by the menu: the layer never saw it, nothing fired

    // Disabled while held: the release does not fire, and the look is the normal one.
    send(eng::TouchPhase::Began, {touchAt(2, 240, 400)});
    // The look must change at once, before another frame runs.
    button->setEnabled(false);
    EXPECT_TRUE(button->normalImage()->isVisible());
    send(eng::TouchPhase::Ended, {touchAt(2, 240, 400)});
    EXPECT_TRUE(s_aLog.empty());
}

// The system may take touches away (a call, the app leaving the front): a cancelled press fires
// nothing, and the layers hear of the cancel even in the paused frames that drop other input.
TEST_F(TouchTest, ACancelledTouchFiresNothingAndReachesTheLayersEvenWhilePaused) {
    eng::Scene*  scene = runScene();
    TouchLayer*  layer = TouchLayer::create("layer");
    eng::Button* button = makeButton("button");
    scene->addChild(layer);
    layer->addChild(eng::Menu::create({button}));

    send(eng::TouchPhase::Began, {touchAt(1, 240, 400)});
    send(eng::TouchPhase::Cancelled, {touchAt(1, 240, 400)});
    EXPECT_FALSE(button->isSelected());
    EXPECT_TRUE(s_aLog.empty()) << "neither fired nor passed to the layer";

    send(eng::TouchPhase::Began, {touchAt(2, 10, 10)});
    director().stopAnimation();
    // Touch 3 and the key arrive while paused and are to be dropped; only the cancel of touch 2,
    // which the layer saw begin, has to get through.
    director().queueTouches(eng::TouchPhase::Ended, {touchAt(3, 10, 10)});
    director().queueKeyReleased(6);
    director().queueTouches(eng::TouchPhase::Cancelled, {touchAt(2, 10, 10)});
    director().runFrame(enginetest::FRAME);
    director().startAnimation();
    // A running frame after the pause shows that the dropped input was discarded and not merely
    // put off.
    director().runFrame(enginetest::FRAME);
    EXPECT_EQ(s_aLog, (std::vector<std::string>{"layer.began 2", "layer.cancelled 2"}));
}

TEST_F(TouchTest, TheTopMostMenuTakesTheTouch) {
    eng::Scene* scene = runScene();
    eng::Menu*  lower = eng::Menu::create({makeButton("lower")});
    eng::Menu*  upper = eng::Menu::create({makeButton("upper")});
    scene->addChild(lower);
    scene->addChild(upper); // same z, added later: on top
    tap(240, 400);
    // Raising z from 0 to 1 puts the lower menu above the one added later, so z counts before the
    // order of adding.
    scene->reorderChild(lower, 1);
    tap(240, 400);
    // A menu inside a layer drawn above both wins over them.
    TouchLayer* top = TouchLayer::create("top");
    top->addChild(eng::Menu::create({makeButton("inTop")}));
    // The menu itself has no z of its own here; it wins through its layer's 2 against the 1 of
    // "lower".
    scene->addChild(top, 2);
    tap(240, 400);
    EXPECT_EQ(s_aLog, (std::vector<std::string>{"upper.pressed", "lower.pressed", "inTop.pressed"}));
}

TEST_F(TouchTest, UnclaimedTouchesOfOneEventReachEveryTouchLayerTogetherTopMostFirst) {
    eng::Scene* scene = runScene();
    TouchLayer* back = TouchLayer::create("back");
    TouchLayer* front = TouchLayer::create("front");
    scene->addChild(back);
    // This layer has touches off, so its name must not turn up in the log.
    scene->addChild(TouchLayer::create("deaf", false));
    scene->addChild(front, 1);
    back->addChild(eng::Menu::create({makeButton("button")}));

    // Touch 1 is on the button and goes to its menu; 2 and 3 stay together in their original
    // order. The event opens with an unclaimed touch, which is what lets the layers have the rest;
    // the next test puts the claimed one first.
    send(eng::TouchPhase::Began, {touchAt(2, 10, 10), touchAt(1, 240, 400), touchAt(3, 20, 20)});
    send(eng::TouchPhase::Ended, {touchAt(2, 10, 10), touchAt(1, 240, 400), touchAt(3, 20, 20)});
    // front comes before back because of its z of 1. On release the button fires before either
    // layer is told.
    EXPECT_EQ(s_aLog, (std::vector<std::string>{"front.began 2 3", "back.began 2 3", "button.pressed",
                                                "front.ended 2 3", "back.ended 2 3"}));
}

TEST_F(TouchTest, WhenTheFirstTouchOfAnEventIsOnAButtonTheLayersGetNoneOfIt) {
    eng::Scene* scene = runScene();
    TouchLayer* layer = TouchLayer::create("layer");
    scene->addChild(layer);
    layer->addChild(eng::Menu::create({makeButton("button")}));

    // A second finger elsewhere must not pass for the layer's first touch.
    send(eng::TouchPhase::Began, {touchAt(1, 240, 400), touchAt(2, 10, 10)});
    // Touch 2 was withheld from the layer when it began, so its end must be withheld too; a layer
    // should not see an end without a beginning.
    send(eng::TouchPhase::Ended, {touchAt(1, 240, 400), touchAt(2, 10, 10)});
    EXPECT_EQ(s_aLog, (std::vector<std::string>{"button.pressed"}));
}

TEST_F(TouchTest, APressThatRemovesItsOwnMenuIsSafe) {
    eng::Scene*  scene = runScene();
    eng::Menu*   menu = nullptr;
    eng::Button* button = eng::Button::create("button_nl.png", "button_st.png", [&](eng::Object*) {
        // The scene lets go of the menu while that menu is still handling the release, so the menu
        // and the button must last until the callback returns. The log line after this call shows
        // that the callback ran to its end.
        menu->removeFromParent();
        s_aLog.push_back("removed");
    });
    button->setPosition(240.0f, 400.0f);
    menu = eng::Menu::create({button});
    scene->addChild(menu);
    tap(240, 400);
    tap(240, 400); // the menu is gone: the second tap lands on nothing
    EXPECT_EQ(s_aLog, std::vector<std::string>{"removed"});
}

TEST_F(TouchTest, KeysReachKeyEnabledLayersTopMostFirst) {
    eng::Scene* scene = runScene();
    scene->addChild(TouchLayer::create("bottom", false, true));
    // Takes touches but not keys, which shows that the two switches are independent.
    scene->addChild(TouchLayer::create("mute", true, false));
    scene->addChild(TouchLayer::create("top", false, true), 3);
    director().queueKeyReleased(eng::Key::BACK());
    director().runFrame(enginetest::FRAME);
    // BACK has key code 6, and "top" is served first because of its z of 3.
    EXPECT_EQ(s_aLog, (std::vector<std::string>{"top.key6", "bottom.key6"}));
}

} // namespace
