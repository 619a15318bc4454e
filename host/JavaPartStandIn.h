#pragma once
// The desktop host's stand-in for the app's Java part, answering the static methods of
// com/tumblepaw/jni/JniWrapper at the engine's Java bridge when no JVM hosts the game. It keeps
// a journal of the calls, one JSON object a line with the frame number, in the format the real
// Java part writes too, so the two hosts can be compared line by line:
//   {"frame":412,"call":"event","name":"level_1_point","value":1,"data":"yellow_cat","flag":true}
//   {"frame":412,"call":"showAd","count":0,"interstitial":false}
//   {"frame":3,"call":"showMemInfo"}
//   {"frame":0,"call":"getUUIDKey"}                      (never the key itself)
// Its own decisions are those of the Java part: an interstitial after every third finished throw,
// and the device key of this install (InstallKey.h) unless the host overrides it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/JavaBridge.h"
#include "host/OutputFailure.h"

namespace host {

class JavaPartStandIn final : public eng::JavaStandIn {
public:
    JavaPartStandIn() = default;
    ~JavaPartStandIn() override;
    JavaPartStandIn(const JavaPartStandIn&) = delete;
    JavaPartStandIn& operator=(const JavaPartStandIn&) = delete;

    // Appends the journal to this file from now on (eng::openOutput: a file, a pipe with a reader,
    // a terminal). False, with the reason, when it cannot be opened.
    bool openJournal(const std::string& path, std::string& reason);
    bool openJournal(const std::string& path) {
        std::string reason;
        return openJournal(path, reason);
    }
    // Writes the lines journalled since the last call, whole, in one write: the host calls it
    // after every frame, so a killed run loses at most the frame under way, never part of a line.
    // From the first call on, lines wait for it; before it (callers that run no frames) each line
    // is written at once.
    void endFrame() {
        m_bFrames = true;
        if (!m_sPending.empty()) writePending(); // most frames call nothing
    }
    // Writes what is pending and ends the journal.
    void closeJournal();
    // A write failed: said once when it happened, and the journal was given up.
    bool journalFailed() const { return m_journalFailure.failed(); }
    // Where getUUIDKey's answer comes from: `deviceKey` when given, else the per-install key in
    // `installFolder`, made at the first ask unless `readOnly` (no key yet then answers nothing, so
    // the game uses its fallback). Without a call, the configured fallback key (tests).
    void useDeviceKey(std::optional<std::string> deviceKey, std::string installFolder, bool readOnly);
    // Why the install's key file is there but cannot be read (InstallKey.h); empty when it was
    // read or made, or an override is in use. Reads the key if it was not asked for yet.
    std::string unreadableInstallKey();

    bool                       answers(std::string_view className, std::string_view name,
                                       std::string_view signature) const override;
    void                       callVoid(std::string_view className, std::string_view name,
                                        const std::vector<eng::JavaArg>& args) override;
    std::optional<std::string> callString(std::string_view className, std::string_view name,
                                          const std::vector<eng::JavaArg>& args) override;

    // Keeps the journal in memory too (tests); off by default, so a long run does not grow.
    void                            keepLines(bool keep) { m_bKeepLines = keep; }
    const std::vector<std::string>& lines() const { return m_aLines; } // without newlines
    void                            clear() { m_aLines.clear(); }

private:
    void                       record(const std::string& line);
    void                       writePending();
    void                       failJournal(int error); // errno of the failed write
    std::optional<std::string> deviceKey();

    std::vector<std::string> m_aLines;
    int                      m_nJournal = -1; // owned file descriptor, appending
    std::string              m_sJournalPath;
    std::string              m_sPending;        // whole lines, each ending in a newline
    std::string              m_sLine;           // the line being built (its room is kept)
    bool                     m_bFrames = false; // endFrame was called: lines wait for it
    OutputFailure            m_journalFailure{"--events"};
    bool                     m_bKeepLines = false;
    // The key source (useDeviceKey); never logged.
    bool                       m_bKeySourceSet = false;
    std::optional<std::string> m_sOverride;
    std::string                m_sInstallFolder;
    bool                       m_bReadOnly = false;
    bool                       m_bInstallKeyAsked = false;
    std::optional<std::string> m_sInstallKey;    // asked once per run
    std::string                m_sUnreadableKey; // the key file is there but cannot be read: why
};

// The ad policy both the stand-in and the Java part apply: true when `count` throws had finished
// before this one and this is every third.
bool ShowsInterstitial(int count);

// JSON text of a string, quotes included.
std::string JsonString(const std::string& text);
void        AppendJsonString(std::string& out, std::string_view text); // the same, appended to `out`

} // namespace host
