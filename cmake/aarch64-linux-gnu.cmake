# Cross build for the phone's processor (arm64) on a Debian x86-64 machine: Debian's cross compiler,
# the arm64 libraries of Debian multiarch (/usr/lib/aarch64-linux-gnu), programs run under qemu-user.
# scripts/test-arm64 installs all of it; preset `arm64` uses this file.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config of the arm64 libraries")

# CTest, test discovery and the tests' own child programs (tp_runnable) run arm64 code through this.
# No -L prefix: the cross compiler's C library under /usr/aarch64-linux-gnu is an older build than
# multiarch's libc6:arm64, and its loader with the newer libc.so.6 hangs (a forked child spins in
# fork, the JVM never starts). Without a prefix qemu takes multiarch's /lib/ld-linux-aarch64.so.1,
# which belongs to the libraries the programs load.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

# Multiarch keeps both architectures under /usr: libraries and packages are taken from the arm64
# folders (CMAKE_LIBRARY_ARCHITECTURE), programs (javac, jar) from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# The JVM tests and tumblepaw-jvm need an arm64 Java runtime. Debian's arm64 JRE cannot be installed
# beside a different build of the x86-64 one, so scripts/test-arm64 unpacks it into the build folder;
# a multiarch install is taken when there is one. The JNI headers are the host JDK's (the same on
# every Linux); the jar is built by the host's javac.
foreach(tp_jre /usr/lib/jvm/java-17-openjdk-arm64 ${CMAKE_BINARY_DIR}/deps/usr/lib/jvm/java-17-openjdk-arm64)
  if(EXISTS ${tp_jre}/lib/server/libjvm.so AND NOT DEFINED TP_TARGET_JAVA_HOME)
    set(TP_TARGET_JAVA_HOME ${tp_jre} CACHE PATH "arm64 Java runtime for the JVM tests and tumblepaw-jvm")
  endif()
endforeach()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TP_TARGET_JAVA_HOME) # compiler checks read this file too
if(NOT DEFINED TP_TARGET_JAVA_HOME)
  message(FATAL_ERROR "No arm64 Java runtime: scripts/test-arm64 unpacks Debian's into build-arm64/deps.")
endif()
set(JAVA_JVM_LIBRARY ${TP_TARGET_JAVA_HOME}/lib/server/libjvm.so CACHE FILEPATH "arm64 libjvm.so")
