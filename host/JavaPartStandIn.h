#pragma once
// The desktop host's stand-in for the app's Java part, answering the static methods of
// com/tumblepaw/jni/JniWrapper at the engine's Java bridge when no JVM hosts the game. It keeps
// a journal of the calls, one JSON object a line with the frame number, in the format the real
// Java part writes too, so the two hosts can be compared line by line:
//   {"frame":412,"call":"event","name":"level_1_point","value":1,"data":"yellow_cat","flag":true}
//   {"frame":412,"call":"showAd","count":0,"interstitial":false}
//   {"frame":3,"call":"showMemInfo"}
//   {"frame":0,"call":"getUUIDKey"}                      (never the key itself)
// Its own decisions are those of the Java part: an interstitial after every third finished throw.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"

namespace host {

class JavaPartStandIn final : public eng::JavaStandIn {
public:
    JavaPartStandIn() = default;
    ~JavaPartStandIn() override;
    JavaPartStandIn(const JavaPartStandIn&) = delete;
    JavaPartStandIn& operator=(const JavaPartStandIn&) = delete;

    // Appends the journal to this file from now on. False (with errno set) when it cannot be opened.
    bool openJournal(const std::string& path);

    bool                       answers(const std::string& className, const std::string& name,
                                       const std::string& signature) const override;
    void                       callVoid(const std::string& className, const std::string& name,
                                        const std::vector<eng::JavaArg>& args) override;
    std::optional<std::string> callString(const std::string& className, const std::string& name,
                                          const std::vector<eng::JavaArg>& args) override;

    // Keeps the journal in memory too (tests); off by default, so a long run does not grow.
    void                            keepLines(bool keep) { m_bKeepLines = keep; }
    const std::vector<std::string>& lines() const { return m_aLines; } // without newlines
    void                            clear() { m_aLines.clear(); }

private:
    void record(std::string line);

    std::vector<std::string> m_aLines;
    std::FILE*               m_pFile = nullptr; // owned
    bool                     m_bKeepLines = false;
};

// The ad policy both the stand-in and the Java part apply: true when `count` throws had finished
// before this one and this is every third.
bool ShowsInterstitial(int count);

// JSON text of a string, quotes included.
std::string JsonString(const std::string& text);

} // namespace host
