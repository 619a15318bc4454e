#pragma once
// The app's own files folder (on Android its Activity's getFilesDir()), handed over by the app
// before the game starts: the game's settings file, device key and lock then live there instead
// of the desktop's default folder. A command line's --settings still wins. Any thread.

#include <string>

namespace eng {

// False, with a warning line, for a path that is not absolute, and once the game has started
// (its files are open where they are and stay there for the run).
bool setAppDataFolder(const std::string& folder);
// The folder the app gave ("" for none); from this call on no other is taken. The host asks once,
// as it starts the game.
std::string takeAppDataFolder();
// Tests: as before any was given or taken.
void resetAppDataFolder();

} // namespace eng
