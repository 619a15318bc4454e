#pragma once
// The window's key map for a person trying what the Java part's own screens send. Each key makes
// the step a `java` script line would, delivered the same way:
//   1-5  select animal 1..5 (scene 0 0 i)        G  grant 50 points (scene 1 50 0)
//   A    one more alert (alerts COUNT+1)         C  toggle the click flag (clickid)
//   R    the idle animation again (scene -1 0 0)

#include <optional>

#include "host/Script.h"

namespace host {

// The step for a key (MainLoop's host key names: '0'..'9', 'a'..'z'); empty for other keys.
// Reads the shared state for the next alert count and click flag.
std::optional<Step> KeyStep(char key);

} // namespace host
