#pragma once
// The play screen shared by the three rooms (DoubleDoor, SingleDoor, SingleWindow): the HUD, the
// state of one visit (score, best, points, throw counters, wind, touch and flight flags) and the
// throw cycle: the animal rises and idles, an upward swipe from it becomes the throw angle, the
// room's flight loop plays the precomputed track and decides the throw, then landing, results,
// points and the best score are booked and a new wind is drawn.
//
// Coordinates: layout units (320 x 480, y up) go through Global::setPosition; members typed
// eng::Point hold design units (480 x 800, y up) read back from nodes; track values are track
// units (layout, y down from the top).
//
// Index of GameLayer.cpp
//   [hud]      initScene, enter and leave, initGame
//   [throw]    touches, calcAlpha, the flight's building blocks, onStep
//   [wind]     fan side and speed
//   [results]  landing, finalProcess, score-up, points refresh
//   [buttons]  back, store, back key, the animal list's callbacks

#include <cstdint>
#include <optional>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "play/ThrowDecision.h"
#include "screens/AnimalLayerInterface.h"

namespace eng {
class Button;
class Label;
class Object;
class Sprite;
} // namespace eng
class AnimalListLayer;
class BadgeSprite;
class CatAniSprite;
class FanSprite;
class TrackMaker;
struct VisitScore;

class GameLayer : public eng::Layer, public AnimalLayerInterface {
public:
    // The five operations each room implements (see the rooms for their numbers).
    virtual void loadUI() = 0;                   // room images, inside initScene before the HUD
    virtual void startMove(float dt) = 0;        // one flight tick with the room's checks
    virtual void reEnter() = 0;                  // best score, score reset, hit rectangles (enter step, last)
    virtual void updateHighScore(int score) = 0; // store and report a new best
    virtual void runScoreUpAction() = 0;         // the flying "+N" label; ends with afterScoreUp()

    void AnimalListClosed() override;
    void AnimalListRedeem(int animal) override;
    void AlertReturn(int kind, int answer, int animal) override;

    // [hud]
    void initScene(); // once, from the room's init()
    void onEnter() override;
    void onExit() override;
    void initGame(bool first); // before every throw; first is true only for the enter step's call
    void putUpCat();
    void afterPutup() {}
    void releaseLevel(); // cancels every timer of the layer itself

    // [throw]
    void onTouchesBegan(const eng::TouchList& touches) override;
    void onTouchesEnded(const eng::TouchList& touches) override;
    void onTouchesCancelled(const eng::TouchList& touches) override; // disarms a swipe
    bool calcAlpha();
    void startCatMoving();
    void getTrack();
    void calcBallInfo();
    void stopCatMoving();
    void onStep(float dt);

    // [wind]
    void         setFanDir(bool first);
    void         setFanV();
    void         dispWindValue();
    void         setWindFactor();
    static float WIND_FACTOR(int animal); // the animal's row's; 1.0 for an index of no animal
    // The play screen's labels, their fonts and every character they draw, for the engine to
    // prepare ahead where it can (eng::PrepareAhead).
    static void PrepareLabels();

    // [results]
    void               hitAnimation(float slideY); // slideY: design units, applied directly
    void               effectCatMeow(float dt);
    void               afterSlip();
    void               runFailAnimation() {}
    void               afterFadeOut();
    void               finalProcess(float dt);
    void               updateScore();
    void               recordThrow(); // hands the booked throw to the host's sink, if it installed one
    void               afterScoreUp();
    void               scheduleRefreshPoints(); // refreshPoints once, 0.1 s from now
    void               refreshPoints(float dt);
    static const char* HIT_SOUND(int animal);

    // [buttons]
    void btnClicked(eng::Object* sender);
    void onKeyReleased(int keyCode) override;
    void back();
    bool isAnimalAtRest() const;
    bool isAnimalListOpen() const; // m_pAnimalList set and shown

    // Layout constants (layout units; the rotation in degrees).
    static eng::Point BUTTON_BACK_PT() { return {44.4f, 439.8f}; }
    static eng::Point BUTTON_STORE_PT() { return {52.0f, 48.6f}; }
    static eng::Point SCORE_PANEL_PT() { return {160.0f, 480.0f}; }
    static float      ARROW_ROATATION() { return 31.2f; }
    // The layout factors as they stand in Global, for the rooms' geometry and checks.
    static LayoutFactors layout();
    // Z-order of the animal in front of the room, and of the HUD parts.
    static constexpr int CAT_Z() { return 3; }

    AnimalListLayer* m_pAnimalList;     // the animal list while it is open; null otherwise
    eng::Button*     m_btnBack;         // back to the level select
    eng::Button*     m_btnStore;        // opens the animal list
    CatAniSprite*    m_pCat;            // the animal singleton
    eng::Sprite*     m_spWindArrow;     // mirrored per throw
    FanSprite*       m_pFan;            // the fan singleton
    BadgeSprite*     m_pBadge;          // the alert badge singleton
    eng::Sprite*     m_spSpendHint;     // near the store button, until the first finished throw
    eng::Sprite*     m_spTossHint;      // near the animal, until the first finished throw
    TrackMaker*      m_pTrackMaker;     // the trajectory singleton
    eng::Point       m_ptTouchBegin;    // where the swipe began on the animal (design units)
    eng::Point       m_ptTouchEnd;      // where it ended (design units)
    eng::Point       m_ptRest;          // the animal's resting position (design units)
    float            m_fBaseScale;      // the animal sprite's scale at rest
    int32_t          m_bWindRight;      // 1: fan on the left, wind toward +x; 0: fan right, toward -x
    int              m_nTrackX;         // current track frame x (track units)
    int              m_nTrackY;         // current track frame y (track units, down from the top)
    float            m_fAlpha;          // throw angle, radians
    float            m_fTrackScale;     // current track frame's scale factor
    float            m_fWindSpeed;      // the coming throw's wind speed, 0.01 to 5.99
    int              m_nFrame;          // flight frame counter
    bool             m_bTouching;       // a touch began on the animal and is not consumed
    bool             m_bThrown;         // a throw is under way
    bool             m_bScored;         // the current throw scored
    int              m_nBestScore;      // best score of this room
    int              m_nScore;          // scoring throws in a row
    int              m_nPoints;         // balance as shown: the shared balance + points in flight
    float            m_fFlightInterval; // seconds, 1/60
    float            m_fAnimInterval;   // seconds, 1/60
    int              m_nAnimTick;       // 0..60, fan and badge ticks
    eng::Label*      m_lblBest;
    eng::Label*      m_lblScore;
    eng::Label*      m_lblWind;
    eng::Label*      m_lblScoreUp; // the "+N" of a scoring throw
    eng::Label*      m_lblPoints;
    eng::Label*      m_lblAlertCount;
    int              m_nThrowCount; // finished throws since initScene

    // Points of scoring throws whose score-up label still flies. They are kept apart from the
    // shared balance until afterScoreUp adds them, so a refresh or a grant of the Java part in
    // that second loses neither.
    int  m_nFlyingPoints;
    bool m_bLeaving; // back() has asked for the level select: a second press and the list's callbacks do
                     // nothing
    // The decisions of the throw under way, tick by tick, as the track tool judges a whole throw: the
    // booking takes the throw's outcome from here. Cleared by initGame.
    ThrowJudgement m_judgement;

    // 1 while the animal list covers the play screen: touches, buttons and the back key do nothing.
    // The flag is PlayScreenInterface's (core/PlayScreen.h), where the Java part's callbacks reach it.
    static int& m_ShowDialog;

protected:
    GameLayer() = default; // rooms are made by their create(), which zero-fills the object
    ~GameLayer() override;

    // What the rooms share.
    // "+N" appears at `start` (design units) and flies to the point label in 1 s; then afterScoreUp.
    void flyScoreUp(eng::Point start);

    // The rooms' flight loop (startMove) is these two around the room's check: the next frame as the
    // checks take it (none while no throw flies; it counts m_nFrame and reads the track), then the
    // check's decision followed. A hit lands the animal and ends the flight; a pass scores, tilts a
    // graze and is shown the room's way by showPass(the animal sprite); then the animal moves to the
    // frame, or the flight ends on its last tick.
    std::optional<TrackTick>       nextTick();
    template <class ShowPass> void followTick(const TickDecision& decision, const ShowPass& showPass) {
        if (!judgeTick(decision)) return;
        if (decision.kind == TickDecision::Kind::Pass) showPass(animalSprite());
        moveOrLand();
    }
    // A pass in a room whose animal goes through the opening: it is gone from sight.
    static void goneThrough(eng::Sprite* cat);

private:
    VisitScore visitScore() const; // the visit's counters, as the booking's rules take them
    // The decision folded into m_judgement and shown; false when it ended the flight.
    bool         judgeTick(const TickDecision& decision);
    eng::Sprite* animalSprite() const;
    // The end of a flight tick: the animal moves to the frame, or on the last tick the flight ends.
    void moveOrLand();
};
