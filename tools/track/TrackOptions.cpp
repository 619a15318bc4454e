/*
 * Turns the command line into TrackOptions and builds the help text. ParseTrackOptions walks the
 * arguments once, noting each flag in a list and passing its value to a strict parser. Once the
 * loop is done it uses that list to check which flags are missing or do not go together. Failures
 * return false with a one-line message in strError. The help takes its level, animal and map
 * figures from the same constants the parser and the map use, and is built once, on first use.
 */
#include "TrackOptions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Animals.h"
#include "MapPicture.h"
#include "core/Catalog.h"

namespace {

// Wind strengths above this would push the drift past what whole layout units can hold; play uses < 12.
constexpr float  MAX_STRENGTH = 1000.0f;
// This limit and MAX_STRENGTH are also written out as 2000 and 1000 in the help and error texts,
// which have to be changed along with them.
constexpr long   MAX_FAN_ANGLES = 2000;
// Bounds the size of a single --angle and of both ends of an --angles range, in radians.
constexpr double MAX_ABS_ANGLE = 1000.0;

// Accepts the text only as a whole and leaves fValue alone on failure.
bool ParseFloat(const char* szText, float& fValue) {
    if (!szText || !*szText) return false;
    char* pEnd = nullptr;
    // strtof only sets errno on an error and never clears it, so a leftover ERANGE would refuse a
    // good number.
    errno = 0;
    // strtof gives the float nearest the decimal text, the value a caller of SetThrowAngle would pass.
    const float f = std::strtof(szText, &pEnd);
    // Text with no number leaves pEnd at its start, so this one test refuses both "abc" and
    // "1.5x". The finite test is for the words "inf" and "nan", which strtof reads as valid.
    if (*pEnd != '\0' || errno == ERANGE || !std::isfinite(f)) return false;
    fValue = f;
    return true;
}

// Follows the rules of ParseFloat but keeps double precision, so that a range can be stepped in
// double and each angle rounded to float once.
bool ParseDouble(const char* szText, double& dValue) {
    if (!szText || !*szText) return false;
    char* pEnd = nullptr;
    errno = 0;
    const double d = std::strtod(szText, &pEnd);
    if (*pEnd != '\0' || errno == ERANGE || !std::isfinite(d)) return false;
    dValue = d;
    return true;
}

// A number of whole digits from nFirst to nLast, no sign, no leading zero.
bool ParseIndex(const char* szText, int nFirst, int nLast, int& nValue) {
    // "0" alone passes this test and is then judged by the range; "03" does not.
    if (!szText || !*szText || (szText[0] == '0' && szText[1])) return false;
    long nRead = 0;
    for (const char* p = szText; *p; ++p) {
        // Stopping once the number is past nLast keeps nRead small however many digits follow.
        // With nLast 3, "123" ends at its third digit because 12 is already too large.
        if (*p < '0' || *p > '9' || nRead > nLast) return false;
        nRead = nRead * 10 + (*p - '0');
    }
    if (nRead < nFirst || nRead > nLast) return false;
    nValue = int(nRead);
    return true;
}

bool ParseAngleRange(const std::string& strText, TrackOptions& options) {
    const size_t nFirst = strText.find(':');
    // Without a first colon, npos is carried over, so the next test covers a missing first or
    // second colon. A third colon is refused as well.
    const size_t nSecond = nFirst == std::string::npos ? nFirst : strText.find(':', nFirst + 1);
    if (nSecond == std::string::npos || strText.find(':', nSecond + 1) != std::string::npos) return false;
    double dFrom = 0.0, dTo = 0.0, dStep = 0.0;
    if (!ParseDouble(strText.substr(0, nFirst).c_str(), dFrom) ||
        !ParseDouble(strText.substr(nFirst + 1, nSecond - nFirst - 1).c_str(), dTo) ||
        !ParseDouble(strText.substr(nSecond + 1).c_str(), dStep))
        return false;
    // FROM equal to TO is allowed and gives a single angle.
    if (!(dStep > 0.0) || dTo < dFrom || std::fabs(dFrom) > MAX_ABS_ANGLE || std::fabs(dTo) > MAX_ABS_ANGLE)
        return false;
    // A tiny slack so that TO is included when (TO - FROM) / STEP is whole up to rounding.
    const double dCount = std::floor((dTo - dFrom) / dStep + 1e-9) + 1.0;
    // Compared while still a double: a tiny step can give a count, even infinity, that a long
    // cannot hold.
    if (dCount > static_cast<double>(MAX_FAN_ANGLES)) return false;
    const long nCount = static_cast<long>(dCount);
    // Each angle is worked out from FROM rather than from the one before, so rounding errors do
    // not pile up along the fan.
    for (long i = 0; i < nCount; ++i)
        options.m_aAngles.push_back(static_cast<float>(dFrom + static_cast<double>(i) * dStep));
    return true;
}

} // namespace

namespace {

// "1, 2 or 3": the level numbers of the catalog's rooms.
std::string LevelNumbers() {
    // The last number is joined with "or" and the others with a comma, so two levels would read "1
    // or 2" and a single one just "1".
    std::string strList = "1";
    for (int nLevel = 2; nLevel <= LEVEL_COUNT; ++nLevel)
        strList += (nLevel == LEVEL_COUNT ? " or " : ", ") + std::to_string(nLevel);
    return strList;
}

// An option's text in the help's column, words wrapped before a line would pass 95 characters; an
// animal's number and name stay on one line.
std::string HelpEntry(const std::string& strName, const std::vector<std::string>& aWords) {
    constexpr size_t WIDTH = 95, COLUMN = 25;
    std::string      strText = "  " + strName, strLine;
    // Pads the name to the text column: "--animal I" with its two leading blanks is 12 characters
    // and gets 13 more. The name may be at most 23 characters long, since the unsigned subtraction
    // would wrap below zero.
    strText.append(COLUMN - strText.size(), ' ');
    for (const std::string& strWord : aWords) {
        // The 1 is the blank that would join the word to the line. A word too long for any line is
        // still placed, alone, because an empty line never wraps.
        if (!strLine.empty() && COLUMN + strLine.size() + 1 + strWord.size() > WIDTH) {
            strText += strLine + "\n" + std::string(COLUMN, ' ');
            strLine.clear();
        }
        strLine += (strLine.empty() ? "" : " ") + strWord;
    }
    return strText + strLine + "\n";
}

// Splits at blanks; a run of several gives no empty words.
std::vector<std::string> Words(const char* szText) {
    std::vector<std::string> aWords;
    std::string              strWord;
    for (const char* p = szText;; ++p) {
        if (*p && *p != ' ') {
            strWord += *p;
            continue;
        }
        if (!strWord.empty()) aWords.push_back(strWord);
        strWord.clear();
        // The closing zero takes the same path as a blank, so the last word is stored before the
        // function returns.
        if (!*p) return aWords;
    }
}

// --animal: the catalog's animals by number.
std::string AnimalHelp() {
    std::vector<std::string> aWords;
    // Number, name and punctuation form one entry, which HelpEntry never breaks. The colon after
    // the last animal leads into the sentence added below.
    for (const AnimalRow& animal : ANIMALS)
        aWords.push_back(std::to_string(animal.index) + " " + animal.name +
                         (animal.index == 0                  ? " (default),"
                          : animal.index + 1 == ANIMAL_COUNT ? ":"
                                                             : ","));
    for (const std::string& strWord :
         Words("the width of its first flight frame sizes the box (112 when the "
               "assets cannot be read, said on stderr); only with --judge or a map"))
        aWords.push_back(strWord);
    return HelpEntry("--animal I", aWords);
}

std::string Usage() {
    char szMap[512];
    // The finished entry must stay within 511 characters, as snprintf cuts off what does not fit.
    std::snprintf(
        szMap, sizeof szMap,
        "  --map FILE             draw the outcome map into a %d x %d PNG: every whole degree from\n"
        "                         %d to %d across, wind strength -%d to +%d in steps of 0.1 up\n"
        "                         (negative blows toward -x), coloured by the room's decision, with\n"
        "                         the wind the animal meets in play (%.2f x its wind factor) marked\n"
        "                         and the share of throws that score\n",
        MAP_PICTURE_WIDTH, MAP_PICTURE_HEIGHT, MAP_FIRST_DEGREE, MAP_LAST_DEGREE, MAP_MAX_STRENGTH,
        MAP_MAX_STRENGTH, static_cast<double>(WIND_SPEED_MAX));
    // The first piece is made a std::string so that each + after it joins text; two bare literals
    // cannot be added.
    return std::string(
               "usage: tumblepaw-track --level N (--angle RAD | --angles FROM:TO:STEP) [--dir D] [--strength "
               "W]\n"
               "                       [--judge [--animal I]] [--png FILE] [--assets DIR]\n"
               "       tumblepaw-track --level N (--map FILE | --map-csv) [--animal I] [--assets DIR]\n"
               "\n"
               "Computes the 51-frame throw track of a level with the game's own track calculator, and\n"
               "judges it with the rooms' own decision.\n"
               "\n"
               "  --level N              level number, 1 to ") +
           std::to_string(LEVEL_COUNT) +
           "\n"
           "  --angle RAD            throw angle in radians (pi/2 is straight up), read as a float\n"
           "  --angles FROM:TO:STEP  a fan of angles in radians, FROM to TO inclusive, STEP > 0\n"
           "                         (at most 2000 angles); each track is printed after a line\n"
           "                         \"# angle A\", a refused angle as \"refused\"; exit status 0\n"
           "  --dir D                wind direction: 1 or +1 blows toward +x, -1 toward -x (default 1)\n"
           "  --strength W           wind strength as the calculator receives it, 0 to 1000 (default 0):\n"
           "                         no animal's wind factor is applied\n"
           "  --judge                print the room's decision instead of the frames: a line\n"
           "                         \"outcome,scored,end_frame,slide_y,tilt\" and one line of values;\n"
           "                         with --angles \"angle,\" comes first and a refused angle prints\n"
           "                         \"A,refused\"\n" +
           AnimalHelp() +
           "  --png FILE             also draw the track(s) into a 480 x 800 PNG in design space, over the\n"
           "                         room's pictures when the assets have them, else over a grid of\n"
           "                         20 layout units; the hit rectangles are outlined, frame " +
           std::to_string(CHECK_FRAME) + " is ringed\n" + szMap +
           "  --map-csv              print the map's cells: \"strength,angle,outcome,scored,end_frame\",\n"
           "                         angle in degrees, strengths upward; outcome clean, graze, struck,\n"
           "                         missed, refused, or clean-left / graze-left for a pass that then\n"
           "                         leaves the screen (it scores); end_frame empty when refused\n"
           "  --assets DIR           asset root holding Resource/ (default: the assets/ folder found\n"
           "                         above the executable or the current directory)\n"
           "  --help                 this text\n"
           "\n"
           "Output: a line \"frame,x,y,scale\", then 51 lines \"i,x,y,scale\" in track units (layout\n"
           "units, y down from the top of the 480 grid), scale with 7 decimals. stdout is the same with\n"
           "or without --png.\n"
           "Judgement: outcome clean, graze, struck or missed (a pass that later leaves the screen keeps\n"
           "its outcome and scores); scored 0 or 1; end_frame the tick the flight ends on (51 when the\n"
           "animal flies to the end); slide_y the design-unit height the animal slides to, 7 decimals,\n"
           "empty when it does not slide; tilt the sprite's rotation in degrees, 0, 30 or -30.\n"
           "Exit status: 0 done, 3 the single --angle was refused by the level (prints \"refused\"),\n"
           "2 bad, missing or conflicting arguments or an unwritable picture (one line on stderr,\n"
           "nothing written).\n";
}

} // namespace

const char* TrackUsage() {
    // Built on the first call and kept until the program ends, so the returned pointer stays valid
    // and callers must not free it.
    static const std::string s_strUsage = Usage();
    return s_strUsage.c_str();
}

// On failure, options may already hold the values of flags read before the bad one, so the caller
// should not use them.
bool ParseTrackOptions(int argc, char** argv, TrackOptions& options, std::string& strError) {
    std::vector<std::string> aSeen;
    // The checks after the loop need this list because a value cannot show whether its flag was
    // given: "--dir 1" leaves the same setting as the default.
    auto                     seen = [&](const char* szFlag) {
        return std::find(aSeen.begin(), aSeen.end(), szFlag) != aSeen.end();
    };
    for (int i = 1; i < argc; ++i) {
        const std::string strFlag = argv[i];
        // Ends the parsing at once, so later arguments and missing flags are not checked; a
        // mistake before it is still reported. After a flag that takes a value, "--help" is read
        // as that value.
        if (strFlag == "--help" || strFlag == "-h") {
            options.m_bHelp = true;
            return true;
        }
        // These two take no value. Any other known flag consumes the argument after it.
        const bool bSwitch = strFlag == "--judge" || strFlag == "--map-csv";
        const bool bKnown = bSwitch || strFlag == "--level" || strFlag == "--angle" ||
                            strFlag == "--angles" || strFlag == "--dir" || strFlag == "--strength" ||
                            strFlag == "--png" || strFlag == "--assets" || strFlag == "--animal" ||
                            strFlag == "--map";
        if (!bKnown) {
            strError = "unknown argument '" + strFlag + "' (see --help)";
            return false;
        }
        const bool bAngleFlag = strFlag == "--angle" || strFlag == "--angles";
        // Stands before the general duplicate test, so two angle flags, the same or mixed, get
        // this message instead of "given twice".
        if (bAngleFlag && (seen("--angle") || seen("--angles"))) {
            strError = "give one --angle or one --angles";
            return false;
        }
        if (seen(strFlag.c_str())) {
            strError = strFlag + " given twice";
            return false;
        }
        aSeen.push_back(strFlag);
        if (strFlag == "--judge") {
            options.m_bJudge = true;
            continue;
        }
        if (strFlag == "--map-csv") {
            options.m_bMapCsv = true;
            continue;
        }
        if (i + 1 >= argc) {
            strError = strFlag + " needs a value";
            return false;
        }
        // The value is taken whatever it looks like, which lets "-1" follow --dir. Moving i on
        // keeps it from being read as a flag.
        const char* szValue = argv[++i];

        if (strFlag == "--level") {
            // ParseIndex writes m_nLevel only on success, so the default stays after a bad value.
            if (!ParseIndex(szValue, 1, LEVEL_COUNT, options.m_nLevel)) {
                strError = "--level must be " + LevelNumbers() + ", not '" + szValue + "'";
                return false;
            }
        } else if (strFlag == "--angle") {
            float fAngle = 0.0f;
            if (!ParseFloat(szValue, fAngle) || std::fabs(fAngle) > MAX_ABS_ANGLE) {
                strError = std::string("--angle must be a number of radians, not '") + szValue + "'";
                return false;
            }
            options.m_aAngles.push_back(fAngle);
        } else if (strFlag == "--angles") {
            if (!ParseAngleRange(szValue, options)) {
                strError = std::string("--angles must be FROM:TO:STEP in radians with FROM <= TO, STEP > 0 "
                                       "and at most 2000 angles, not '") +
                           szValue + "'";
                return false;
            }
            // Set even when the range holds one angle, so the range form can be told from a single
            // --angle.
            options.m_bFan = true;
        } else if (strFlag == "--dir") {
            if (!std::strcmp(szValue, "1") || !std::strcmp(szValue, "+1")) {
                options.m_nDir = 1;
            } else if (!std::strcmp(szValue, "-1")) {
                options.m_nDir = -1;
            } else {
                strError = std::string("--dir must be 1, +1 or -1, not '") + szValue + "'";
                return false;
            }
        } else if (strFlag == "--strength") {
            float fStrength = 0.0f;
            // The direction comes from --dir alone, so a negative strength is refused instead of
            // turning the wind round.
            if (!ParseFloat(szValue, fStrength) || fStrength < 0.0f || fStrength > MAX_STRENGTH) {
                strError = std::string("--strength must be a number from 0 to 1000, not '") + szValue + "'";
                return false;
            }
            options.m_fStrength = fStrength;
        } else if (strFlag == "--animal") {
            if (!ParseIndex(szValue, 0, ANIMAL_COUNT - 1, options.m_nAnimal)) {
                strError = "--animal must be 0 to " + std::to_string(ANIMAL_COUNT - 1) + " (" +
                           AnimalList() + "), not '" + szValue + "'";
                return false;
            }
        } else if (strFlag == "--png" || strFlag == "--map") {
            // An empty name could not be told from an absent flag, since an empty m_strMap is read
            // below as no --map.
            if (!*szValue) {
                strError = strFlag + " needs a file name";
                return false;
            }
            (strFlag == "--png" ? options.m_strPng : options.m_strMap) = szValue;
        } else {
            // What remains here is --assets. A new flag that takes a value needs its own branch
            // above as well as a place in bKnown, or its value would end up as the asset folder.
            if (!*szValue) {
                strError = "--assets needs a folder";
                return false;
            }
            options.m_strAssets = szValue;
        }
    }
    // From here on the flags are checked together. The level is needed in both modes, so it comes
    // first.
    if (!seen("--level")) {
        strError = "missing --level N (1 to " + std::to_string(LEVEL_COUNT) + ")";
        return false;
    }
    if (options.MapMode()) {
        // The map throws every angle in every wind itself.
        const char* szMap = options.m_strMap.empty() ? "--map-csv" : "--map";
        // Lists the flags a map refuses; --level, --animal and --assets remain allowed.
        for (const char* szFlag : {"--angle", "--angles", "--dir", "--strength", "--judge", "--png"}) {
            if (seen(szFlag)) {
                strError = std::string(szMap) + " covers every angle and wind; it takes no " + szFlag;
                return false;
            }
        }
        // Returns before the angle test below, which a map could not pass.
        return true;
    }
    if (!seen("--angle") && !seen("--angles")) {
        strError = "missing --angle RAD or --angles FROM:TO:STEP (or --map FILE, --map-csv)";
        return false;
    }
    // A map run has already returned, so --judge is the only remaining use of the animal here.
    // Refusing the flag tells the user it would have had no effect.
    if (seen("--animal") && !options.m_bJudge) {
        strError = "--animal sizes the box of --judge, --map and --map-csv; give one of them";
        return false;
    }
    return true;
}
