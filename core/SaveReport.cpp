#include "core/SaveReport.h"

#include <sstream>

#include "core/Constants.h"
#include "core/GameConstants.h"
#include "core/Global.h"

std::string saveReportJson() {
    const Global*      g = Global::sharedInstance();
    std::ostringstream out;
    out << "{\"sound\":" << (g->m_bSound ? "true" : "false") << ",\"points\":" << g->m_nTotalPoints
        << ",\"highscores\":[" << g->m_nHighScore1 << ',' << g->m_nHighScore2 << ',' << g->m_nHighScore3
        << "],\"alert_count\":" << g->m_nAlertCount << ",\"owned\":[";
    bool first = true;
    for (int i = 0; i < ANIMAL_COUNT; ++i) {
        if (!Global::isOwned(i)) continue;
        out << (first ? "" : ",") << '"' << Constants::ITEM_ANIMALS(i) << '"'; // plain ASCII names
        first = false;
    }
    out << "]}";
    return out.str();
}
