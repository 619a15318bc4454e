#include "core/SaveReport.h"

#include <sstream>
#include <vector>

#include "core/Constants.h"
#include "core/GameConstants.h"
#include "core/Global.h"
#include "core/SaveRecovery.h"
#include "engine/platform/Settings.h"

namespace {

// What the store found at its path; "unreadable" means the values shown are the defaults, not the
// file's, and the file was left alone (--print-save) or moved aside (the game).
const char* StoreState() {
    switch (eng::Settings::shared().fileState()) {
    case eng::Settings::FileState::Missing:
        return "missing";
    case eng::Settings::FileState::Read:
        return "ok";
    case eng::Settings::FileState::Unreadable:
        break;
    }
    return "unreadable";
}

} // namespace

std::string saveReportJson() {
    const Global*      g = Global::sharedInstance();
    std::ostringstream out;
    out << "{\"sound\":" << (g->m_bSound ? "true" : "false") << ",\"points\":" << g->m_nTotalPoints
        << ",\"highscores\":[";
    for (int level = 0; level < LEVEL_COUNT; ++level)
        out << (level ? "," : "") << g->m_aHighScore[level];
    out << "],\"alert_count\":" << g->m_nAlertCount << ",\"owned\":[";
    bool first = true;
    for (int i = 0; i < ANIMAL_COUNT; ++i) {
        if (!Global::isOwned(i)) continue;
        out << (first ? "" : ",") << '"' << Constants::ITEM_ANIMALS(i) << '"'; // plain ASCII names
        first = false;
    }
    out << "],\"store\":\"" << StoreState() << "\",\"undeciphered\":[";
    first = true;
    std::vector<std::string> names = UndecipheredKeys();
    for (const std::string& kept : KeptAsideKeys())
        names.push_back(kept);
    for (const std::string& key : names) {
        out << (first ? "" : ",") << '"' << key << '"'; // the game's own key names
        first = false;
    }
    out << "]}";
    return out.str();
}
