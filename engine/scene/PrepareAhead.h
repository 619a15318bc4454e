#pragma once
// What the game's screens will need that costs a frame the first time it is asked for, for a
// platform with time between frames and no thread to spend it on (a page) to do ahead, one piece a
// frame: a font at a size with the characters its labels draw (the font opens, its glyphs load),
// a sprite sheet (it is read and its frames cached), and work with no effect beyond running code
// a later frame runs for the first time (a browser compiles a function the first time it runs). Other
// platforms leave the list alone; the game asks for these as it always does, and gets the same pixels either
// way.
//
// Everything here belongs to the game's thread.

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Renderer.h"

namespace eng {

class PrepareAhead {
public:
    static PrepareAhead& shared() {
        static PrepareAhead* s_pShared = new PrepareAhead();
        return *s_pShared;
    }

    void addText(const TextStyle& style, const std::string& sample); // a label's font and characters
    void addSheet(const std::string& plistFile);                     // root-relative, as the cache names it
    // After the texts and the sheets; nothing it does may show. Listed once by its name.
    void addWork(const std::string& name, std::function<void()> work);

    size_t waiting() const {
        return m_aTexts.size() - m_nTextsDone + m_aSheets.size() - m_nSheetsDone + m_aWork.size() -
               m_nWorkDone;
    }
    // Does the next piece (texts, sheets, work); false when nothing was left. A sheet whose picture is not
    // there yet (a stage still on its way) waits for a later call.
    bool next();
    void clear(); // the list (tests)

private:
    PrepareAhead() = default;

    struct Text {
        TextStyle   style;
        std::string sample;
    };
    std::vector<Text>        m_aTexts;
    std::vector<std::string> m_aSheets;
    size_t                   m_nTextsDone = 0; // the first ones of each list are done
    size_t                   m_nSheetsDone = 0;
    std::vector<std::pair<std::string, std::function<void()>>> m_aWork;
    size_t                                                     m_nWorkDone = 0;
};

} // namespace eng
