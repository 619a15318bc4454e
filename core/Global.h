#pragma once

#include <string>
#include <vector>

#include "core/GameConstants.h"
#include "engine/base/Geometry.h"

namespace eng {
class Node;
}

// The one shared game state: what must outlive a screen (level, selected animal, points, owned
// animals, best scores, alert count, sound switch), the sound operations, the layout scaling and
// the refresh of the running play screen. Created and loaded on first access; never destroyed.
// Main thread only. Loading and saving live in GlobalSave.cpp.
class Global {
public:
    Global();
    virtual ~Global() = default;
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;

    // The singleton; stored before init() runs, so code inside init() that asks for it gets it.
    static Global* sharedInstance();
    // Resets the click flag and loads the saved state (GlobalSave.cpp, beside the keys). Always true.
    virtual bool init();

    static void setClickID(bool flag);
    static void addPoints(int n);   // no saving here: refreshScene or SaveGameInfo save
    static void minusPoints(int n); // the balance may go below 0; both stop at the int range
    static int  getThrowPoints();   // for the selected animal and the current level
    // True for 0 (the default animal is always owned); otherwise the owned flag. False outside 0..4.
    static bool isOwned(int index);

    // Sound. Files are relative to the asset root. Effects are silent while sound is off; music
    // plays regardless, its volume being 0 while sound is off.
    static void playEffect(const char* file);
    static void playBackgroundSound(const char* file, bool loop);
    static void stopBackgroundSound();
    bool        isSoundOn();
    void        setSound(bool on); // not saved: every launch starts with the stored switch

    // Places the node at p, given in layout units (320 x 480, y up), i.e. at design units
    // (p.x * SCALE_POS_X, p.y * SCALE_POS_Y).
    static void setPosition(eng::Node* node, eng::Point p);
    // Leaves the node unchanged: the exact-fit design resolution alone adapts the scene.
    static void setScale(eng::Node* node, bool flag);
    // Schedules the running play screen's points and badge refresh (if a play screen runs) and saves.
    static void refreshScene();
    // The running play screen redraws its points and badge a moment later; elsewhere nothing shows them.
    static void refreshPlayScreen();

    // A scoring throw is booked a second before it shows: its points and the best score it
    // raises are saved at once (bookFlyingScore saves), while its score-up flies to the labels, and
    // every save in that second writes them with the rest, so whatever ends the game then keeps
    // them. The balance and the best scores in memory change only when the score-up lands.
    void        bookFlyingScore(int points, int levelIndex, int score);
    static void landFlyingPoints(int n); // the score-up landed: n of the points in flight join the balance
    int         BestWithBooked(int level) const; // a room's best score with the one booked for it, if any

    // Saved settings (GlobalSave.cpp).
    void SaveGameInfo(); // best scores and alert count, then SavePoint, then SaveAnimals (with what flies)
    void SavePoint();
    void SaveAnimals();
    // The stored balance less the points still in flight (saved with it); 0 when missing;
    // saturates outside the int range.
    int                GetPoint();
    std::string        GetAnimalString();                 // the deciphered owned-animal text; "" when missing
    std::string        toAnimalString(const bool* owned); // item names of the set flags joined with "|"
    static void        loadAnimals(bool* owned, std::string text); // sets the flags named in text
    static std::string to_string(long value);
    // Appends the tokens of text between runs of delimiter characters; never an empty token.
    static void split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out);

    int  m_nLevel = 0;                   // current level index 0..LEVEL_COUNT - 1; not saved
    int  m_nAnimal = 0;                  // selected animal 0..ANIMAL_COUNT - 1; not saved
    int  m_aHighScore[LEVEL_COUNT] = {}; // best score by level index, saved under its room's key
    int  m_nAlertCount = 0;  // last set by the Java part; shown on the play screen's badge when not 0
    int  m_nTotalPoints = 0; // point balance; no lower bound
    bool m_bOwned[ANIMAL_COUNT] = {};     // owned flag per animal index
    bool m_bSound = true;                 // sound switch
    int  m_nFlyingPoints = 0;             // booked, saved, not yet on m_nTotalPoints
    int  m_nFlyingBest[LEVEL_COUNT] = {}; // best scores booked and saved, by level index

    static Global* s_SharedInstance; // null until the first sharedInstance()
    static bool    m_bClickID;       // written by the Java part; read by nothing else in the library
    static float   SCALE_POS_X;      // layout -> design units on x: 1.5 once constructed, 0 before
    static float   SCALE_POS_Y;      // layout -> design units on y: 5/3 once constructed, 0 before
};
