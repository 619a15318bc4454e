#include "host/DesktopJavaPart.h"

#include <cerrno>
#include <cstring>

#include "engine/platform/JavaBridge.h"
#include "host/NativeCalls.h"

namespace host {

bool DesktopJavaPart::start(const JavaPartSetup& setup, std::string& error) {
    std::string reason;
    if (!setup.eventsPath.empty() && !m_standIn.openJournal(setup.eventsPath, reason)) {
        error = "--events: cannot open '" + setup.eventsPath + "': " + reason;
        return false;
    }
    m_standIn.useDeviceKey(setup.deviceKey, setup.dataFolder, setup.readOnly);
    eng::java::setStandIn(&m_standIn); // asked only while no VM hosts the game
    return true;
}

void DesktopJavaPart::deliver(const Step& step) {
    DeliverToNatives(step);
}

void DesktopJavaPart::endFrame() {
    m_standIn.endFrame();
}

void DesktopJavaPart::stop() {
    eng::java::setStandIn(nullptr);
    m_standIn.closeJournal();
}

bool DesktopJavaPart::outputFailed() {
    return m_standIn.journalFailed();
}

} // namespace host
