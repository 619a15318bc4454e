// The shared state's life, sound, layout and refresh. Loading and saving: GlobalSave.cpp.
#include "core/Global.h"

#include <climits>

#include "core/GameConstants.h"
#include "core/PlayScreen.h"
#include "engine/base/Log.h"
#include "engine/platform/Audio.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

Global* Global::s_SharedInstance = nullptr;
bool    Global::m_bClickID = false;
float   Global::SCALE_POS_X = 0.0f;
float   Global::SCALE_POS_Y = 0.0f;

// The scales are static but get their values only here, so a setPosition call before the first
// sharedInstance() would put every node at (0, 0).
Global::Global() {
    SCALE_POS_X = 1.5f;
    SCALE_POS_Y = 5.0f / 3.0f;
    m_nLevel = 0;
    m_nAnimal = 0;
}

Global* Global::sharedInstance() {
    if (s_SharedInstance) return s_SharedInstance;
    s_SharedInstance = new Global();
    s_SharedInstance->init();
    return s_SharedInstance;
}

void Global::setClickID(bool flag) {
    m_bClickID = flag;
}

namespace {

// The Java part may send any int: the balance stops at the int range instead of overflowing.
int ClampedBalance(long long balance) {
    if (balance > INT_MAX || balance < INT_MIN) {
        ENG_LOGW("Global", "balance %lld is beyond the int range: kept at its end", balance);
        return balance > INT_MAX ? INT_MAX : INT_MIN;
    }
    return static_cast<int>(balance);
}

} // namespace

// The sum is made in long long: 2147483647 + 1 gives 2147483648 there and is then cut to
// 2147483647, where an int addition would overflow. A negative n lowers the balance.
void Global::addPoints(int n) {
    Global* g = sharedInstance();
    g->m_nTotalPoints = ClampedBalance(static_cast<long long>(g->m_nTotalPoints) + n);
}

void Global::bookFlyingScore(int points, int levelIndex, int score) {
    m_nFlyingPoints = ClampedBalance(static_cast<long long>(m_nFlyingPoints) + points);
    if (levelIndex >= 0 && levelIndex < LEVEL_COUNT && score > m_nFlyingBest[levelIndex])
        m_nFlyingBest[levelIndex] = score;
    SaveGameInfo();
}

int Global::BestWithBooked(int level) const {
    // 0 is "none booked" (a booked best is at least 1): it must not lift a stored best below it
    const int booked = m_nFlyingBest[level];
    return booked > 0 && booked > m_aHighScore[level] ? booked : m_aHighScore[level];
}

void Global::landFlyingPoints(int n) {
    Global* g = sharedInstance();
    addPoints(n);
    g->m_nFlyingPoints = ClampedBalance(static_cast<long long>(g->m_nFlyingPoints) - n);
    if (g->m_nFlyingPoints > 0) return;
    // Nothing flies any more: a best booked is the room's by now, and stays even if a miss came
    // first and the room never raised it.
    g->m_nFlyingPoints = 0;
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        g->m_aHighScore[level] = g->BestWithBooked(level);
        g->m_nFlyingBest[level] = 0;
    }
}

void Global::minusPoints(int n) {
    Global* g = sharedInstance();
    g->m_nTotalPoints = ClampedBalance(static_cast<long long>(g->m_nTotalPoints) - n);
}

int Global::getThrowPoints() {
    const Global* g = sharedInstance();
    // Both indices come from our own screens, but the animal can also come from the Java part.
    if (g->m_nAnimal < 0 || g->m_nAnimal >= ANIMAL_COUNT || g->m_nLevel < 0 || g->m_nLevel >= LEVEL_COUNT) {
        ENG_LOGW("Global", "getThrowPoints: animal %d / level %d out of range, no points", g->m_nAnimal,
                 g->m_nLevel);
        return 0;
    }
    // Animal 3 on level 1 gives 3 * 3 + 1 = 10, the middle value of the animal_dog row: 6 points.
    return THROW_POINTS[g->m_nAnimal * LEVEL_COUNT + g->m_nLevel];
}

int Points::getThrowPoints() {
    return Global::getThrowPoints();
}

bool Global::isOwned(int index) {
    // Index 0 is answered before the flags are read, so it counts as owned even when m_bOwned[0]
    // is false, as after loading an empty list.
    if (index == 0) return true;
    if (index < 0 || index >= ANIMAL_COUNT) return false;
    return sharedInstance()->m_bOwned[index];
}

void Global::playEffect(const char* file) {
    // The switch is looked at only when an effect starts; setSound(false) does not stop one
    // already playing.
    if (!sharedInstance()->m_bSound) return;
    eng::Audio& audio = eng::Audio::shared();
    audio.setEffectsVolume(1.0f);
    audio.playEffect(file ? file : "", false, 1.0f, 0.0f, 1.0f);
}

void Global::playBackgroundSound(const char* file, bool loop) {
    stopBackgroundSound();
    eng::Audio::shared().playBackgroundMusic(file ? file : "", loop);
}

void Global::stopBackgroundSound() {
    eng::Audio::shared().stopBackgroundMusic();
}

bool Global::isSoundOn() {
    return m_bSound;
}

void Global::setSound(bool on) {
    if (on == m_bSound) return;
    m_bSound = on;
    // Only the volume changes and the track is not stopped, so switching sound back on needs no
    // new playBackgroundSound call.
    eng::Audio::shared().setBackgroundMusicVolume(on ? 1.0f : 0.0f);
}

void Global::setPosition(eng::Node* node, eng::Point p) {
    // The layout centre (160, 240) lands at (240, 400). The node must not be null.
    node->setPosition(p.x * SCALE_POS_X, p.y * SCALE_POS_Y);
}

void Global::setScale(eng::Node* node, bool flag) {
    (void)node;
    (void)flag;
}

void Global::refreshPlayScreen() {
    // The tag is the contract: a room scene holds its play screen under PLAY_LAYER_TAG.
    if (const eng::Scene* scene = eng::Director::shared().runningScene())
        if (const PlayScreenInterface* play = PlayScreenOf(scene->childByTag(PLAY_LAYER_TAG)))
            play->scheduleRefresh();
}

void Global::refreshScene() {
    if (!eng::Director::shared().runningScene()) return;
    refreshPlayScreen();
    sharedInstance()->SaveGameInfo();
}
