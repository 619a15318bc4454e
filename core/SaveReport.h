#pragma once

#include <string>

// The loaded progress as one line of JSON, keys in this order:
//   {"sound":true,"points":0,"highscores":[0,0,0],"alert_count":0,"owned":["yellow_cat"]}
// "owned" lists the item names of the animals Global::isOwned reports, in index order. Reads
// Global::sharedInstance (loading it if needed) and changes nothing.
std::string saveReportJson();
