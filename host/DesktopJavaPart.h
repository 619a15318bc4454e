#pragma once
// The desktop host's Java part: the stand-in answers the Java part's static methods at the
// engine's bridge, and what the Java part's screens would send goes straight to the natives.

#include "host/JavaPart.h"
#include "host/JavaPartStandIn.h"

namespace host {

class DesktopJavaPart final : public JavaPart {
public:
    bool        start(const JavaPartSetup& setup, std::string& error) override;
    std::string unreadableInstallKey() override { return m_standIn.unreadableInstallKey(); }
    void        deliver(const Step& step) override;
    void        endFrame() override;
    void        stop() override;
    bool        outputFailed() override;

private:
    JavaPartStandIn m_standIn;
};

} // namespace host
