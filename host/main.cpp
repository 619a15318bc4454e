// tumblepaw: the desktop host. No JVM here: the stand-in answers for the app's Java part.

#include "host/DesktopJavaPart.h"
#include "host/EndingSignals.h"
#include "host/Host.h"

int main(int argc, char** argv) {
    host::CatchEndingSignals();
    int status = 0;
    {
        host::DesktopJavaPart javaPart;
        status = host::Run(argc, argv, javaPart);
    }
    if (const int signal = host::EndingSignal()) host::EndBySignal(signal);
    return status;
}
