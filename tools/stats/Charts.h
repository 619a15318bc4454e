#pragma once
// The report's plots, each an inline SVG drawn 400 units wide: the page shows one at the phone's
// width (about 360 px, so 12-unit text is 11 px) and two side by side on a desktop. Labels are
// fitted from their measured width: axes take ticks only as many as fit, margins grow to the
// longest label, and labels that would meet are moved apart or left out.

#include <string>

#include "Report.h"

constexpr double CHART_WIDTH = 400;
constexpr int    SMALL_BIN = 20; // fewer throws than this: drawn faint, with the count

// The colour of each label's figures, and the outcomes' (by ThrowOutcome).
const char*              LabelColour(int label);
extern const char* const OUTCOME_COLOURS[4];

std::string OutcomeBar(const GroupTally& g); // a thin bar of the outcome shares, for a table cell
std::string RoomBars(const Report& report);  // the hit rate of each room (and label) with its interval
std::string LearningChart(const Report& report,
                          int           level);           // hit rate by throw number in a visit; ALL_LEVELS: every room
std::string BalanceChart(const Report& report); // the balance of a sample of runs against play time
std::string StreakChart(const GroupTally& g, const std::string& title);
std::string WindChart(const Tally& tally, const OutcomeMap& map, int level, int animal);
std::string AngleScatter(const Tally& tally, const OutcomeMap& map, int level, int animal);
