#pragma once

#include <string>

// The loaded progress as one line of JSON, keys in this order:
//   {"sound":true,"points":0,"highscores":[0,0,0],"alert_count":0,"owned":["yellow_cat"],"store":"ok",
//    "undeciphered":[]}
// "owned" lists the item names of the animals Global::isOwned reports, in index order. "store" is
// what the settings store found at its path: "ok", "missing" (a first run) or "unreadable" (the
// values are the defaults). "undeciphered" names the store keys whose cipher read under no key, so
// their values are the defaults (the ciphers stay in the store), then every copy still kept
// aside in the file ("<key>.undeciphered-<n>", waiting for the key it was saved under). Reads
// Global::sharedInstance (loading it if needed) and changes nothing.
std::string saveReportJson();
