// tumblepaw: the desktop host. No JVM here: the stand-in answers for the app's Java part.

#include "host/DesktopJavaPart.h"
#include "host/Host.h"

int main(int argc, char** argv) {
    host::DesktopJavaPart javaPart;
    return host::Run(argc, argv, javaPart);
}
