/*
 * Runs the play screen that the rooms share: the HUD, the swipe, the flight, the booking of a
 * throw and the animal list. onEnter chooses the level and initGame draws the wind and raises the
 * animal. A swipe then has the track computed and starts the timer that calls the room's
 * startMove. The flight ends through moveOrLand or hitAnimation, and both lead through
 * stopCatMoving and the fade to finalProcess, which books the throw and calls initGame again. The
 * animal, fan and badge are singletons that back() removes.
 */
#include "play/GameLayer.h"

#include <cmath>
#include <string>

#include "bridge/JavaCalls.h"
#include "core/Constants.h"
#include "core/GameConstants.h"
#include "core/Global.h"
#include "core/PlayScreen.h"
#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Input.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/PrepareAhead.h"
#include "engine/scene/Sprite.h"
#include "physics/TrackMaker.h"
#include "play/ThrowBooking.h"
#include "play/ThrowInput.h"
#include "play/ThrowRecord.h"
#include "play/Wind.h"
#include "screens/AnimalListLayer.h"
#include "screens/SelectLevel.h"
#include "sprites/BadgeSprite.h"
#include "sprites/CatAniSprite.h"
#include "sprites/FanSprite.h"

// A reference, not a copy: a change made through PlayScreenInterface is seen here at once, and the
// other way round.
int& GameLayer::m_ShowDialog = PlayScreenInterface::m_ShowDialog;

namespace {

const char* const     TAG = "GameLayer";
const char* const     FONT_SCORE = "fonts/OpenSans-ExtraBold_0.ttf";
const char* const     FONT_HUD = "fonts/BPreplayBold.ttf";
constexpr eng::Color3 BROWN{82, 56, 10};
constexpr eng::Color3 CREAM{238, 229, 209};
constexpr eng::Color3 WIND_GREY{225, 211, 201};

// A change of state is written to m_nNextState and followed by step(). isAnimalAtRest reads the
// state back from m_nState.
constexpr int STATE_NORMAL = 0;
constexpr int STATE_FLYING = 1;
constexpr int STATE_HIT = 2;
constexpr int STATE_FINISHED = 3;

eng::Label* MakeLabel(const char* text, const char* font, float size, eng::Color3 colour) {
    eng::Label* label = eng::Label::create(text, font, size);
    label->setColor(colour);
    return label;
}

// The first touch of an event in design units.
eng::Point FirstTouch(const eng::TouchList& touches) {
    // front() needs a touch in the list, so callers check for an empty list first.
    return eng::Director::shared().convertToDesign(touches.front().location);
}

// The widths the HUD's numbers must keep to, in design units: the POINTS box of the panel is 94
// wide, the alert badge 38. The Java part can set any int, so a long number is drawn smaller.
constexpr float POINTS_TEXT_WIDTH = 86.0f;
constexpr float BADGE_TEXT_WIDTH = 26.0f;

void ShowNumber(eng::Label* label, int value, float width) {
    label->setText(std::to_string(value));
    const float drawn = label->contentSize().width;
    // The text is set before it is measured. One drawn 172 wide for a width of 86 gets scale 0.5,
    // and one that fits gets 1.0, which also undoes the shrinking of an earlier long number.
    label->setScale(drawn > width ? width / drawn : 1.0f);
}

// A singleton's node may still hang in the layer of a room that is being replaced.
void Adopt(eng::Node* parent, eng::Node* child, int zOrder) {
    if (child->parent()) child->removeFromParent();
    parent->addChild(child, zOrder);
}

} // namespace

// The labels MakeLabel makes in initScene, with the characters of their numbers ("+1", "-0.35").
void GameLayer::PrepareLabels() {
    const struct {
        const char* font;
        float       size;
        eng::Color3 colour;
    } labels[] = {{FONT_SCORE, 36.0f, BROWN},
                  {FONT_HUD, 26.0f, WIND_GREY},
                  {FONT_HUD, 36.0f, CREAM},
                  {FONT_HUD, 16.0f, CREAM}};
    // Best, score and points share the first row; the wind, the score-up and the alert count have
    // one each. A row must match the font, size and colour used in initScene, or it prepares text
    // that no label there uses.
    for (const auto& label : labels) {
        eng::PrepareAhead::shared().addText({label.font, label.size, label.colour}, "+-.0123456789");
    }
}

// [hud] --------------------------------------------------------------------------------------

void GameLayer::initScene() {
    // The flag is shared beyond this layer, and a 1 left over from an earlier screen would block
    // touches and buttons here.
    m_ShowDialog = 0;
    m_nThrowCount = 0;
    setTouchEnabled(true);

    loadUI();

    // Both buttons call btnClicked, which tells them apart by comparing the sender with m_btnBack
    // and m_btnStore.
    m_btnBack =
        eng::Button::create("Resource/play/play_btn_back_nl.png", "Resource/play/play_btn_back_st.png",
                            [this](eng::Object* sender) { btnClicked(sender); });
    Global::setPosition(m_btnBack, BUTTON_BACK_PT());
    m_btnStore = eng::Button::create("Resource/play/play_store_nl.png", "Resource/play/play_store_st.png",
                                     [this](eng::Object* sender) { btnClicked(sender); });
    Global::setPosition(m_btnStore, BUTTON_STORE_PT());
    eng::Menu* menu = eng::Menu::create({m_btnBack, m_btnStore});
    menu->setAnchorPoint({0.0f, 0.0f});
    menu->setPosition(0.0f, 0.0f);
    addChild(menu, 6);

    m_pCat = CatAniSprite::sharedCat();
    Adopt(this, m_pCat->sprite(), CAT_Z());

    m_spWindArrow = eng::Sprite::create("Resource/play/play_wind_arrow.png");
    Global::setPosition(m_spWindArrow, {160.0f, 142.0f});
    addChild(m_spWindArrow, 4);

    m_lblBest = MakeLabel("0", FONT_SCORE, 36.0f, BROWN);
    m_lblBest->setAnchorPoint({0.5f, 0.5f});
    Global::setPosition(m_lblBest, {194.0f, 436.0f});
    addChild(m_lblBest, 2);
    m_lblScore = MakeLabel("0", FONT_SCORE, 36.0f, BROWN);
    m_lblScore->setAnchorPoint({0.5f, 0.5f});
    Global::setPosition(m_lblScore, {120.6f, 436.0f});
    addChild(m_lblScore, 2);
    m_lblWind = MakeLabel("0", FONT_HUD, 26.0f, WIND_GREY);
    Global::setPosition(m_lblWind, {158.7f, 119.0f});
    addChild(m_lblWind, 4);
    m_lblScoreUp = MakeLabel("+1", FONT_HUD, 36.0f, CREAM);
    // Opacity 0 hides the label until flyScoreUp shows it.
    m_lblScoreUp->setOpacity(0);
    addChild(m_lblScoreUp, 4);
    m_lblPoints = MakeLabel("0", FONT_SCORE, 36.0f, BROWN);
    m_lblPoints->setAnchorPoint({0.5f, 0.5f});
    Global::setPosition(m_lblPoints, {268.0f, 436.0f});
    addChild(m_lblPoints, 2);
    m_lblAlertCount = MakeLabel("0", FONT_HUD, 16.0f, CREAM);
    m_lblAlertCount->setAnchorPoint({0.5f, 0.5f});
    Global::setPosition(m_lblAlertCount, {307.5f, 48.3f});
    addChild(m_lblAlertCount, 10);

    m_pBadge = BadgeSprite::sharedBadge();
    Global::setPosition(m_pBadge->sprite(), {307.0f, 45.6f});
    Adopt(this, m_pBadge->sprite(), 6);
    m_pFan = FanSprite::sharedFan();
    Adopt(this, m_pFan->sprite(), 4);

    m_spSpendHint = eng::Sprite::create("Resource/play/spend.png");
    Global::setPosition(m_spSpendHint, {72.0f, 28.6f});
    addChild(m_spSpendHint, 6);
    m_spTossHint = eng::Sprite::create("Resource/play/toss.png");
    Global::setPosition(m_spTossHint, {280.0f, 73.6f});
    addChild(m_spTossHint, 6);

    setKeyEnabled(true);
    // Called directly, so that the points and the alert badge are right from the start and not
    // only after the next scheduled refresh.
    refreshPoints(0.0f);
}

GameLayer::~GameLayer() {
    // Covers a room destroyed without onExit, since the registered callback holds a pointer to
    // this layer.
    UnregisterPlayScreen(this);
}

void GameLayer::onEnter() {
    eng::Layer::onEnter();
    RegisterPlayScreen({this, [this] { scheduleRefreshPoints(); }}); // until the leave step
    m_pCat = CatAniSprite::sharedCat();
    if (m_pCat->sprite()->parent() != this) Adopt(this, m_pCat->sprite(), CAT_Z());
    // A fade cut short by leaving may have left the shared sprite partly transparent.
    m_pCat->sprite()->setOpacity(255);
    Global::setPosition(m_spWindArrow, {160.0f, 142.0f});
    m_pFan = FanSprite::sharedFan();
    if (m_pFan->sprite()->parent() != this) Adopt(this, m_pFan->sprite(), 4);
    m_lblScoreUp->setOpacity(0);
    m_lblScore->setText("0");

    m_pTrackMaker = TrackMaker::sharedInstance();
    Global* global = Global::sharedInstance();
    // Must come before GetLevelInfo, whose result is null until a level was chosen and is used
    // below without a check.
    m_pTrackMaker->SetLevel(global->m_nLevel);
    const LevelInformation* level = m_pTrackMaker->GetLevelInfo();
    eng::Sprite*            cat = m_pCat->sprite();
    // The record measures y down from the top of the 480 grid and the screen measures it up from
    // the bottom, so a start y of 415 becomes 65.
    Global::setPosition(cat, {float(level->m_nStartX), float(480 - level->m_nStartY)});
    m_fBaseScale = cat->scale();
    // Read back from the sprite, so that it holds the position as Global::setPosition placed it.
    // The rise ends here and isAnimalAtRest compares with it.
    m_ptRest = cat->position();

    m_fFlightInterval = m_fAnimInterval = 1.0f / 60.0f;
    schedule(&GameLayer::onStep, m_fAnimInterval);
    // Uses the track maker, the base scale and the rest position, so it has to follow the lines
    // that set them.
    initGame(true);
    Global::playBackgroundSound(Constants::SND_GAME_MUSIC(), true);
    m_nPoints = ShownBalance(global->m_nTotalPoints, m_nFlyingPoints);
    ShowNumber(m_lblPoints, m_nPoints, POINTS_TEXT_WIDTH);
    reEnter();
}

void GameLayer::onExit() {
    eng::Layer::onExit();
    releaseLevel();
    UnregisterPlayScreen(this);
}

void GameLayer::releaseLevel() {
    unscheduleAllTimers();
}

void GameLayer::initGame(bool first) {
    // The side is drawn before the speed, because setFanV shows the wind at once and tilts the
    // label by m_bWindRight. SetWindSpeed then passes both on for the next track.
    setFanDir(first);
    setFanV();
    m_pTrackMaker->SetWindSpeed(WindDirection(m_bWindRight), m_fWindSpeed);
    ENG_LOGD(TAG, "next throw: wind toward %sx at %.2f", m_bWindRight ? "+" : "-", double(m_fWindSpeed));

    eng::Sprite* cat = m_pCat->sprite();
    cat->setScale(m_fBaseScale);
    cat->setPosition(m_ptRest);
    cat->setRotation(0.0f);
    cat->setVisible(true);
    reorderChild(cat, CAT_Z());
    m_pCat->m_nNextState = STATE_NORMAL;
    m_pCat->step();

    // The last throw has been booked and recorded by now. Clearing m_bTouching also drops a touch
    // that began on the flying animal, so its end throws nothing.
    m_bTouching = m_bThrown = m_bScored = false;
    m_nFrame = 0;
    m_judgement = {};
    m_nAnimTick = 0;

    // It rises from just below the bottom edge.
    cat->setPosition(m_ptRest.x, -cat->contentSize().height);
    // Starts the move from the position just set; a picture 90 high rises from y -90 to the rest
    // position.
    putUpCat();
    m_pCat->runAnimation();
}

void GameLayer::putUpCat() {
    m_pCat->sprite()->runAction(eng::Sequence::create(
        {eng::MoveTo::create(0.3f, m_ptRest), eng::CallBack::create([this] { afterPutup(); })}));
}

// [throw] ------------------------------------------------------------------------------------

void GameLayer::onTouchesBegan(const eng::TouchList& touches) {
    // The Java part may clear the dialog flag while the list still covers the room: a touch that
    // begins under the list is not a swipe.
    if (m_ShowDialog == 1 || isAnimalListOpen() || touches.empty()) return;
    const eng::Point p = FirstTouch(touches);
    // Only a touch that begins on the animal can become a throw. Without m_bTouching its end is
    // ignored.
    if (m_pCat->sprite()->boundingBox().containsPoint(p)) {
        m_ptTouchBegin = p;
        m_bTouching = true;
    }
    eng::Layer::onTouchesBegan(touches);
}

void GameLayer::onTouchesEnded(const eng::TouchList& touches) {
    if (touches.empty()) return;
    const eng::Point p = FirstTouch(touches);
    // m_bThrown lets one throw run at a time: a swipe made during a flight cannot replace the
    // track being read.
    if (m_ShowDialog == 1 || !m_bTouching || m_bThrown) return;
    m_ptTouchEnd = p;
    // A tap throws nothing and leaves the animal ready for another swipe.
    if (IsTap(m_ptTouchBegin, m_ptTouchEnd)) {
        m_bThrown = false;
    } else {
        // No angle could be taken from the swipe, so the throw is dropped before anything has
        // changed on the track maker.
        if (!calcAlpha()) {
            m_bTouching = false;
            return;
        }
        // Must come before SetThrowAngle, which multiplies the wind by this factor while it
        // computes the track. Set on each swipe because the animal may have changed since the wind
        // was drawn.
        setWindFactor();
        // The level's range is 40 to 140 whole degrees in the present records, so a swipe at 150
        // is refused and the player may swipe again.
        if (!m_pTrackMaker->SetThrowAngle(m_fAlpha)) {
            m_bTouching = false;
            return;
        }
        m_bThrown = true;
        m_pCat->stopAnimation(); // also ends a rise still under way
        startCatMoving();
    }
    m_bTouching = false;
    eng::Layer::onTouchesEnded(touches);
}

void GameLayer::onTouchesCancelled(const eng::TouchList& touches) {
    // The system took the touches (a call, the app leaving the front): no swipe ends from them.
    m_bTouching = false;
    eng::Layer::onTouchesCancelled(touches);
}

bool GameLayer::calcAlpha() {
    const std::optional<float> angle = SwipeAngle(m_ptTouchBegin, m_ptTouchEnd);
    if (!angle) return false;
    // Written only when there is an angle; otherwise the previous value stays.
    m_fAlpha = *angle;
    return true;
}

void GameLayer::startCatMoving() {
    Global::playEffect(Constants::EFFECT_CAT_THROW());
    m_pCat->m_nNextState = STATE_FLYING;
    // startMove is virtual, so this member pointer reaches the override of the room. The same
    // pointer ends the timer in stopCatMoving and hitAnimation.
    schedule(&GameLayer::startMove, m_fFlightInterval);
    m_pCat->step();
    m_pCat->runFlyAnimation();
}

void GameLayer::getTrack() {
    // The entry after the last frame is read on the flight's last tick: the arrays hold 81.
    const int frame = m_nFrame >= 0 && m_nFrame < 81 ? m_nFrame : 80;
    // A track of 51 frames fills entries 0 to 50, so tick 51 reads zeros. moveOrLand does not
    // place the animal from them, as it lands on that tick.
    m_nTrackX = m_pTrackMaker->m_aTrackX[frame];
    m_nTrackY = m_pTrackMaker->m_aTrackY[frame];
    m_fTrackScale = m_pTrackMaker->m_aTrackScale[frame];
}

void GameLayer::calcBallInfo() {
    eng::Sprite* cat = m_pCat->sprite();
    Global::setPosition(cat, {float(m_nTrackX), float(480 - m_nTrackY)});
    // The track's scale multiplies the resting scale instead of the current one, so the factors do
    // not pile up: a base of 0.5 at factor 0.4 gives 0.2 on whichever frame.
    cat->setScale(m_fBaseScale * m_fTrackScale);
}

void GameLayer::stopCatMoving() {
    m_pCat->stopAnimation();
    m_pCat->m_nNextState = STATE_FINISHED;
    m_pCat->step();
    // Ends the ticks before the fade, or a later tick could start a second fade and book the throw
    // twice.
    unschedule(&GameLayer::startMove);
    m_pCat->sprite()->runAction(eng::Sequence::create(
        {eng::FadeOut::create(0.5f), eng::CallBack::create([this] { afterFadeOut(); })}));
}

void GameLayer::onStep(float dt) {
    (void)dt;
    m_pFan->step();
    // The counter runs from 0 to 60 and starts again at 0. The fan moves on each tick, the badge
    // only when the counter is a multiple of 5.
    if (++m_nAnimTick > 60) m_nAnimTick = 0;
    if (m_nAnimTick % 5 == 0) m_pBadge->step();
}

// [wind] -------------------------------------------------------------------------------------

void GameLayer::setFanDir(bool first) {
    // Drawn for the wall clock's second: two throws prepared in one second get one wind.
    m_bWindRight = DrawFanSide(eng::wallTime(), first);
    const FanPlacement placement = PlaceFan(m_bWindRight);
    eng::Sprite*       fan = m_pFan->sprite();
    m_spWindArrow->setFlipX(placement.arrowMirrored);
    fan->setFlipX(placement.fanMirrored);
    Global::setPosition(fan, placement.fanAt);
}

void GameLayer::setFanV() {
    m_fWindSpeed = DrawWindSpeed(eng::wallTime());
    dispWindValue();
}

void GameLayer::dispWindValue() {
    m_lblWind->setRotation(m_bWindRight == 0 ? ARROW_ROATATION() : -ARROW_ROATATION());
    m_lblWind->setText(WindSpeedText(m_fWindSpeed));
}

float GameLayer::WIND_FACTOR(int animal) {
    const AnimalRow* row = AnimalOf(animal);
    // An animal without a row feels the wind at its drawn speed.
    return row ? row->windFactor : 1.0f;
}

void GameLayer::setWindFactor() {
    m_pTrackMaker->setWindFactor(WIND_FACTOR(Global::sharedInstance()->m_nAnimal));
}

// [results] ----------------------------------------------------------------------------------

void GameLayer::hitAnimation(float slideY) {
    Global::playEffect(Constants::EFFECT_CAT_HIT());
    // The cry comes 0.1 s into the slide, which starts after the delay of 0.5 s. The timer would
    // repeat, so effectCatMeow unschedules itself.
    schedule(&GameLayer::effectCatMeow, 0.6f);
    unschedule(&GameLayer::startMove);
    // Moves the animal to the place of this tick before the slide is built, because the slide
    // keeps the x read from the sprite and changes only the height.
    calcBallInfo();
    m_pCat->m_nNextState = STATE_HIT;
    m_pCat->step();
    eng::Sprite* cat = m_pCat->sprite();
    cat->runAction(eng::Sequence::create({eng::Delay::create(0.5f),
                                          eng::MoveTo::create(0.5f, {cat->position().x, slideY}),
                                          eng::CallBack::create([this] { afterSlip(); })}));
}

const char* GameLayer::HIT_SOUND(int animal) {
    const AnimalRow* row = AnimalOf(animal);
    return row ? row->cry() : Constants::EFFECT_CAT_MEOW_HIT(); // the Java part may set any animal
}

void GameLayer::effectCatMeow(float dt) {
    (void)dt;
    Global::playEffect(HIT_SOUND(Global::sharedInstance()->m_nAnimal));
    unschedule(&GameLayer::effectCatMeow);
}

void GameLayer::afterSlip() {
    stopCatMoving();
}

void GameLayer::afterFadeOut() {
    // The fade left the sprite invisible and the next rise uses the same one.
    m_pCat->sprite()->setOpacity(255);
    finalProcess(1.0f);
}

void GameLayer::finalProcess(float dt) {
    (void)dt;
    const Global*      global = Global::sharedInstance();
    const int          points = m_bScored ? Global::getThrowPoints() : 0; // asked for a scoring throw only
    const ThrowBooking booking = BookThrow(visitScore(), m_bScored, global->m_nLevel, points);
    // Stored before updateScore, which works from visitScore and books m_nScore with the points.
    m_nScore = booking.score;
    event(booking.eventName, booking.eventValue, Constants::ITEM_ANIMALS(global->m_nAnimal), true);
    if (!m_bScored) runFailAnimation();
    m_spSpendHint->setVisible(false);
    m_spTossHint->setVisible(false);
    showAd(booking.adCount);
    m_nThrowCount = booking.throwCount;
    updateScore();
    recordThrow();
    // Comes last because it clears m_bScored, m_nFrame and m_judgement, which updateScore and
    // recordThrow still read. A score-up may still be flying while the next animal rises.
    initGame(false);
}

void GameLayer::recordThrow() {
    const ThrowRecordSink& sink = InstalledThrowRecordSink();
    // With no sink installed nothing is gathered.
    if (!sink) return;
    // Booked, with the wind it flew in: initGame draws the next one right after.
    const Global* global = Global::sharedInstance();
    FlownThrow    flown;
    flown.frame = eng::Director::shared().frameCount();
    flown.wallSecond = eng::wallTime();
    flown.levelIndex = global->m_nLevel;
    flown.item = Constants::ITEM_ANIMALS(global->m_nAnimal);
    // No swipe reaches the track maker while m_bThrown is set, so it still holds the angle, wind
    // and factor of this flight.
    flown.angle = m_pTrackMaker->m_fThrowAngle;
    flown.windDir = m_pTrackMaker->m_nWindDir;
    flown.windSpeed = m_pTrackMaker->m_fWindSpeed;
    flown.windFactor = m_pTrackMaker->m_fWindFactor;
    flown.outcome = m_judgement.outcome;
    flown.scored = m_bScored;
    flown.endFrame = m_nFrame;
    sink(RecordOf(flown, visitScore()));
}

void GameLayer::updateScore() {
    // The throw's points are asked for only when it scored; a miss passes 0.
    const ScoreUp up = ScoreUpOf(visitScore(), m_bScored, m_bScored ? Points::getThrowPoints() : 0);
    if (!up.runs) {
        // Nothing flies, so the labels and the save are brought up to date at once.
        afterScoreUp();
        return;
    }
    // Saved now, with the best it raises: the labels show them only when the score-up lands.
    Global* global = Global::sharedInstance();
    // Books only what this throw adds: with 2 points still flying and 3 afterwards, 1 is booked.
    // The old m_nFlyingPoints is needed for that, so it is overwritten after the call.
    global->bookFlyingScore(up.flyingPoints - m_nFlyingPoints, global->m_nLevel, m_nScore);
    m_nFlyingPoints = up.flyingPoints;
    m_nPoints = up.points;
    Global::playEffect(up.sound);
    runScoreUpAction();
}

VisitScore GameLayer::visitScore() const {
    // A snapshot by value. The booking functions work on it and the callers write the results back
    // into the fields.
    return {m_nScore, m_nBestScore, m_nPoints, m_nFlyingPoints, m_nThrowCount};
}

// Reached when the label lands, at once after a miss, and early from back() or a purchase. If the
// label lands after an early call, the points already counted are not added again, because
// m_nFlyingPoints was set to 0.
void GameLayer::afterScoreUp() {
    m_lblScoreUp->setOpacity(0);
    m_lblScore->setText(std::to_string(m_nScore));
    // An equal score changes nothing: with a best of 7, a 7 is passed over and an 8 is stored.
    if (m_nScore > m_nBestScore) {
        updateHighScore(m_nScore);
        m_nBestScore = m_nScore;
        m_lblBest->setText(std::to_string(m_nBestScore));
    }
    // The points that flew land on the shared balance, which may have changed meanwhile.
    Global* global = Global::sharedInstance();
    // Landed before m_nFlyingPoints is cleared and before the total is read, so the label shows
    // the balance with these points in it.
    Global::landFlyingPoints(m_nFlyingPoints);
    m_nFlyingPoints = 0;
    m_nPoints = global->m_nTotalPoints;
    ShowNumber(m_lblPoints, m_nPoints, POINTS_TEXT_WIDTH);
    global->SaveGameInfo();
}

void GameLayer::scheduleRefreshPoints() {
    if (m_bLeaving) return; // the badge is gone; the level select shows no points
    // The delayed refresh happens once, since refreshPoints unschedules itself.
    schedule(&GameLayer::refreshPoints, 0.1f);
}

void GameLayer::refreshPoints(float dt) {
    (void)dt;
    Global* global = Global::sharedInstance();
    m_nPoints = ShownBalance(global->m_nTotalPoints, m_nFlyingPoints);
    ShowNumber(m_lblPoints, m_nPoints, POINTS_TEXT_WIDTH);
    // Any count other than 0 shows the badge and its number.
    const bool alert = global->m_nAlertCount != 0;
    m_pBadge->sprite()->setVisible(alert);
    m_lblAlertCount->setVisible(alert);
    if (alert) ShowNumber(m_lblAlertCount, global->m_nAlertCount, BADGE_TEXT_WIDTH);
    // After a direct call this also cancels a refresh still waiting, whose work has just been
    // done.
    unschedule(&GameLayer::refreshPoints);
}

// [rooms] ------------------------------------------------------------------------------------

void GameLayer::flyScoreUp(eng::Point start) {
    m_lblScoreUp->setText("+" + std::to_string(Points::getThrowPoints()));
    // The score-up and the points label are both children of this layer, so the position can be
    // used as the target without conversion.
    const eng::Point target = m_lblPoints->position();
    m_lblScoreUp->setPosition(start);
    m_lblScoreUp->setOpacity(255);
    m_lblScoreUp->runAction(eng::Sequence::create(
        {eng::MoveTo::create(1.0f, target), eng::CallBack::create([this] { afterScoreUp(); })}));
}

LayoutFactors GameLayer::layout() {
    // Read anew on each call, so a caller gets the factors as they are at that moment.
    return {Global::SCALE_POS_X, Global::SCALE_POS_Y};
}

std::optional<TrackTick> GameLayer::nextTick() {
    if (!m_bThrown) return std::nullopt;
    // Counted up before reading, so the first tick shows entry 1. Entry 0 is the start point,
    // where the animal already stands.
    ++m_nFrame;
    getTrack();
    return TrackTick{m_nFrame, m_nTrackX, m_nTrackY, m_fTrackScale, m_pCat->sprite()->contentSize().width};
}

bool GameLayer::judgeTick(const TickDecision& decision) {
    // False means that this decision ends the flight with a hit. hitAnimation has then taken over
    // the animal, and the false result tells the caller not to move it further.
    if (!FollowTick(m_judgement, decision, m_nFrame)) {
        hitAnimation(decision.slideY); // m_bScored stays as it is: a pass that then leaves still scores
        return false;
    }
    if (decision.kind == TickDecision::Kind::Pass) {
        // The tilt of a grazing pass stays until initGame turns the sprite back to 0.
        if (decision.outcome == ThrowOutcome::Graze) m_pCat->sprite()->setRotation(decision.tilt);
        // Only marks the throw; the points are booked in finalProcess once the flight and the fade
        // are over.
        m_bScored = true;
    }
    return true;
}

eng::Sprite* GameLayer::animalSprite() const {
    return m_pCat->sprite();
}

void GameLayer::goneThrough(eng::Sprite* cat) {
    // Nothing is stopped here, and initGame makes the sprite visible again.
    cat->setVisible(false);
}

void GameLayer::moveOrLand() {
    // With 51 frames, ticks 1 to 50 place the animal and tick 51 starts the fade where tick 50
    // left it.
    if (m_nFrame < m_pTrackMaker->GetRealFrameNum()) calcBallInfo();
    if (m_nFrame >= m_pTrackMaker->GetRealFrameNum()) stopCatMoving();
}

// [buttons] ----------------------------------------------------------------------------------

bool GameLayer::isAnimalAtRest() const {
    // A room being left has dropped its animal, and a press may still arrive in that frame.
    if (!m_pCat) return false;
    const eng::Point at = m_pCat->sprite()->position();
    // The state alone is not enough, as it is already normal during the rise. The small tolerance
    // allows for rounding in the position that the move ends on.
    return m_pCat->m_nState == STATE_NORMAL && std::fabs(double(at.x) - double(m_ptRest.x)) < 0.001 &&
           std::fabs(double(at.y) - double(m_ptRest.y)) < 0.001;
}

void GameLayer::btnClicked(eng::Object* sender) {
    if (m_ShowDialog == 1) return;
    Global::playEffect(Constants::EFFECT_BTN_CLICK());
    if (sender == m_btnBack) {
        back();
    } else if (sender == m_btnStore && !isAnimalListOpen() && isAnimalAtRest()) {
        // Raised before the list is built, so further presses and new swipes are refused while it
        // is open.
        m_ShowDialog = 1;
        // A finger resting on the animal since before the list opened throws nothing after it closed.
        m_bTouching = false;
        m_pCat->stopAnimation();
        m_pAnimalList = AnimalListLayer::create();
        Global::setPosition(m_pAnimalList, {0.0f, 0.0f});
        addChild(m_pAnimalList, 7);
        m_pAnimalList->sceneLayout();
        m_pAnimalList->setVisible(true);
        m_pAnimalList->m_pListener = this;
        Global::refreshScene();
        refreshPoints(0.0f);
    }
}

void GameLayer::onKeyReleased(int keyCode) {
    ENG_LOGD(TAG, "GameLayer::onKeyReleased()");
    if (keyCode == eng::Key::BACK() && m_ShowDialog != 1) back();
}

void GameLayer::back() {
    if (m_bLeaving) return;
    // Set before the work below, so that the back key and the back button in one frame leave only
    // once, and the list's callbacks return early.
    m_bLeaving = true;
    // A score-up still flying was booked by finalProcess: its points and best score are kept.
    if (m_nFlyingPoints > 0) afterScoreUp();
    // The list (and its alert) go now: a press on them released later in this frame would call back
    // into a room without its animal. The Java part may have cleared the flag with the list shown.
    if (m_pAnimalList) {
        m_pAnimalList->setVisible(false);
        removeChild(m_pAnimalList, true);
        m_pAnimalList = nullptr;
        m_ShowDialog = 0;
    }
    // Nothing of this room may run once the singletons are gone: the replacement happens between
    // frames, and a flight tick or a fade ending later in this frame would use them.
    cleanup();
    setTouchEnabled(false);
    setKeyEnabled(false);
    CatAniSprite::removeCat();
    FanSprite::removeFan();
    BadgeSprite::removeBadge();
    // The pointers are cleared along with the singletons; isAnimalAtRest relies on a null m_pCat
    // to refuse a late press.
    m_pCat = nullptr;
    m_pFan = nullptr;
    m_pBadge = nullptr;
    eng::Director::shared().replaceScene(SelectLevel::scene());
}

bool GameLayer::isAnimalListOpen() const {
    // Looks at the list itself and not at m_ShowDialog, which can be cleared from elsewhere while
    // the list is shown.
    return m_pAnimalList && m_pAnimalList->isVisible();
}

// The three callbacks return at once while the room is being left: its singletons are gone.
void GameLayer::AnimalListClosed() {
    if (m_bLeaving) return;
    if (m_pAnimalList) {
        m_pAnimalList->setVisible(false);
        removeChild(m_pAnimalList, true);
        m_pAnimalList = nullptr;
    }
    m_ShowDialog = 0;
    // Restarts what opening the list stopped.
    m_pCat->runAnimation();
}

void GameLayer::AnimalListRedeem(int animal) {
    ENG_LOGD(TAG, "%d", animal);
    if (m_bLeaving) return;
    // Checked before the number is used as an index into the price table.
    if (animal < 0 || animal >= ANIMAL_COUNT) {
        ENG_LOGW(TAG, "AnimalListRedeem: animal %d out of range; ignored", animal);
        return;
    }
    Global* global = Global::sharedInstance();
    if (Global::isOwned(animal)) {
        // The new animal's wind factor takes effect with the next swipe, which reads m_nAnimal
        // again.
        global->m_nAnimal = animal;
        Global::refreshScene();
        refreshPoints(0.0f);
        AnimalListClosed();
    } else if (m_pAnimalList) {
        // The alert gets 1 when the balance covers the price and 0 when it does not: at a price of
        // 50, a balance of 50 gives 1 and 49 gives 0. AlertReturn buys only on kind 1.
        m_pAnimalList->ShowPurchaseAlert(global->GetPoint() >= ANIMAL_PRICE[animal] ? 1 : 0);
    }
}

void GameLayer::AlertReturn(int kind, int answer, int animal) {
    if (m_bLeaving || kind != 1 || answer != 1) return;
    if (animal < 0 || animal >= ANIMAL_COUNT) {
        ENG_LOGW(TAG, "AlertReturn: animal %d out of range; ignored", animal);
        return;
    }
    Global*   global = Global::sharedInstance();
    const int price = ANIMAL_PRICE[animal];
    m_nPoints = SumPoints(m_nPoints, -price);
    Global::minusPoints(price); // the price leaves the shared balance; points in flight stay apart
    global->m_nAnimal = animal;
    global->m_bOwned[animal] = true;
    // Follows the payment and the change of owner, so that the save at its end comes after them.
    // It also lands points in flight: a balance of 100, a price of 30 and 2 flying points leave
    // 72.
    afterScoreUp();
    Global::refreshScene();
    refreshPoints(0.0f);
    AnimalListClosed();
}
