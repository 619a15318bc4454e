#pragma once
// The settings file in a page. The page's files live in memory and go with the page, so after
// every write the file's text goes to the browser's storage too, by the page's script
// (web/site/storage.js), which also puts it back in place before the game starts. The script may
// refuse: the browser keeps nothing (private mode, quota), or the game is open in another tab of
// the same site, whose progress this one must not overwrite. The store then counts the write as
// failed and tries again at the next save (Settings.h).

#include "engine/platform/Settings.h"

namespace eng::page {

// The keeper to give Settings::setKeeper. Lives until the page goes.
Settings::Keeper& settingsKeeper();

} // namespace eng::page
