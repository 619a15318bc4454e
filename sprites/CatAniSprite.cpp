/*
 * Builds the idle and flight animations of every animal once and plays them on a single sprite
 * node. Names lead the way: the animal rows give the sheet files and frame prefixes, the
 * constructor turns these into stored animations, and runLoop picks one by the animal selected at
 * that moment. A new selection therefore shows only when a loop is next started. The state record
 * is separate from the pictures: step() changes the state without starting any animation.
 */
#include "sprites/CatAniSprite.h"

#include <array>
#include <cstdio>
#include <vector>

#include "core/Global.h"
#include "engine/action/Action.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

CatAniSprite* CatAniSprite::m_pInstance = nullptr;

// From the animals' rows: "yellowcat_nor", "yellowcat_fly", "yellowcat_hit", "yellowcat_fail", ...
const std::array<std::string, ANIMAL_COUNT* 4> CatAniSprite::imageKeyPrefix = [] {
    std::array<std::string, ANIMAL_COUNT * 4> prefixes;
    for (int animal = 0; animal < ANIMAL_COUNT; ++animal) {
        const std::string atlas = ANIMALS[animal].atlas;
        int               state = 0;
        // The suffix order must match the state numbers 0 to 3, since lookups use animal * 4 +
        // state: animal 1 flying is entry 5.
        for (const char* suffix : {"_nor", "_fly", "_hit", "_fail"})
            prefixes[size_t(animal) * 4 + size_t(state++)] = atlas + suffix;
    }
    return prefixes;
}();

// "Resource/yellowcat.plist", ...
const std::array<std::string, ANIMAL_COUNT> CatAniSprite::atlasFile = [] {
    std::array<std::string, ANIMAL_COUNT> files;
    for (int animal = 0; animal < ANIMAL_COUNT; ++animal)
        files[size_t(animal)] = std::string("Resource/") + ANIMALS[animal].atlas + ".plist";
    return files;
}();

namespace {

constexpr float FRAME_DELAY = 0.1f; // seconds a picture
constexpr int   STATE_NORMAL = 0;
constexpr int   STATE_FLYING = 1;

// The selected animal as a table index; the Java part may set any value.
int SelectedAnimal() {
    const int animal = Global::sharedInstance()->m_nAnimal;
    return animal >= 0 && animal < ANIMAL_COUNT ? animal : 0;
}

} // namespace

CatAniSprite* CatAniSprite::sharedCat() {
    if (!m_pInstance) {
        m_pInstance = new CatAniSprite();
        m_pInstance->init();
    }
    return m_pInstance;
}

void CatAniSprite::removeCat() {
    // Deleting null does nothing, so a call without an instance is harmless. Pointers got earlier
    // from sharedCat() are invalid afterwards.
    delete m_pInstance;
    m_pInstance = nullptr;
}

CatAniSprite::CatAniSprite() {
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::shared();
    // All sheets are loaded before any frame is looked up by name.
    for (const std::string& atlas : atlasFile)
        cache.addSpriteFramesWithFile(atlas);
    auto build = [&](int animal, int state, int count) {
        std::vector<eng::SpriteFrame*> frames;
        frames.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            frames.push_back(cache.spriteFrameByName(getImageKeyFromState(animal, state, i)));
        // The stored body is a single pass, so four frames would take 0.4 seconds; runLoop adds
        // the repetition.
        eng::FrameAnimation* action =
            eng::FrameAnimation::create(eng::Animation::create(frames, FRAME_DELAY, 1));
        // This reference keeps the body alive between loops, and the destructor gives it back.
        action->retain();
        return action;
    };
    for (int animal = 0; animal < ANIMAL_COUNT; ++animal) {
        m_aIdleAnim[animal] = build(animal, STATE_NORMAL, ANIMAL_IDLE_FRAMES);
        m_aFlyAnim[animal] = build(animal, STATE_FLYING, ANIMAL_FLY_FRAMES);
    }
    m_pSprite = eng::Sprite::createWithFrameName(getImageKeyFromState(SelectedAnimal(), STATE_NORMAL, 0));
    m_pSprite->retain();
}

CatAniSprite::~CatAniSprite() {
    for (int animal = 0; animal < ANIMAL_COUNT; ++animal) {
        m_aIdleAnim[animal]->release();
        m_aFlyAnim[animal]->release();
    }
    m_pSprite->release(); // the play screen's layer may still hold the node
}

void CatAniSprite::runLoop(eng::FrameAnimation* const* loops) {
    // Two loops stepping one stored body would make the picture skip: the old loop goes first.
    m_pSprite->stopActionsByTag(LOOP_TAG());
    // The index is read on each start and is already limited to the table, so an invalid selection
    // plays animal 0.
    eng::RepeatForever* loop = eng::RepeatForever::create(loops[SelectedAnimal()]);
    loop->setTag(LOOP_TAG());
    m_pSprite->runAction(loop);
}

void CatAniSprite::runAnimation() {
    runLoop(m_aIdleAnim);
}

void CatAniSprite::runAnimationUnlessThrown() {
    // This tests the current state, not the requested one: a throw asked for but not yet taken
    // over by step() still counts as normal.
    if (m_nState == STATE_NORMAL) runAnimation();
}

void CatAniSprite::runFlyAnimation() {
    runLoop(m_aFlyAnim);
}

void CatAniSprite::stopAnimation() {
    m_pSprite->stopAllActions();
}

void CatAniSprite::step() {
    // The request is not cleared, so later steps keep the same state until another one is asked
    // for.
    if (m_nNextState != m_nState) m_nState = m_nNextState;
    resultStep();
}

std::string CatAniSprite::getImageKeyFromState(int animal, int state, int frame) {
    // Out-of-range indices read the default animal's normal frames rather than past the table.
    if (animal < 0 || animal >= ANIMAL_COUNT) animal = 0;
    // Each index falls back on its own, so a bad state keeps a valid animal. The frame number is
    // not checked.
    if (state < 0 || state > 3) state = 0;
    char name[64];
    // Animal 0, state 1, frame 3 gives "yellowcat_fly003.png". A name longer than 63 characters
    // would be cut off.
    std::snprintf(name, sizeof name, "%s%03d.png", imageKeyPrefix[size_t(animal) * 4 + size_t(state)].c_str(),
                  frame);
    return name;
}
