#pragma once
// The desktop host's road for what the Java part's own screens send: a `java` script line (or a
// key of the window's key map) goes straight to the exported natives, as the Java part would call them.

#include "host/Script.h"

namespace host {
void DeliverToNatives(const Step& step);
} // namespace host
