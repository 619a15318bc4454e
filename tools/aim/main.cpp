// tumblepaw-aim: aims a script's swipes at the outcomes their comments name, from the throw records
// of a run of it (see Aim.h). scripts/aim runs the game and this in turn until nothing moves, so a
// rule change re-aims the demo instead of a person.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "Aim.h"
#include "Animals.h"
#include "RoomArt.h"

namespace {

// Turns the command line into the texts, records and box widths that AimScript works on, then
// prints the lines it leaves. The steps go in a fixed order: arguments, files, script lines, throw
// records, widths, aiming. The first failure in any of them ends the run through Fail. Standard
// output is written only once everything has succeeded, so a failed run never leaves half a script
// there.
constexpr int EXIT_UNCHANGED = 0;
// Not an error, though nonzero: a caller that stops on any nonzero status would give up after the
// first turned swipe.
constexpr int EXIT_CHANGED = 1;
constexpr int EXIT_BAD = 2;

const char* const USAGE =
    "usage: tumblepaw-aim --script FILE --throws RECORDS [--assets DIR]\n"
    "\n"
    "Prints the input script FILE with every swipe aimed at the outcome the first word of its comment\n"
    "names, in the wind its throw flew in according to RECORDS (the --throws file of a run of FILE):\n"
    "  clean, graze          that pass, flying to the end; score: either\n"
    "  struck, post          struck at the check frame\n"
    "  missed, miss, fixture no way through at the check frame\n"
    "  left                  off the screen before the room decides\n"
    "  fail                  anything that does not score\n"
    "A swipe that already gives its outcome, or names none, is printed as it is; the first that does\n"
    "not is turned (same start, same length) to the nearest half degree that gives it, on the game's\n"
    "own track calculator and the room's own decision, and the 'N degrees' of its comment follows.\n"
    "  --assets DIR   asset root holding the animals' atlases, whose frame width sizes the box\n"
    "                 (default: the assets/ folder found above the executable or the current folder)\n"
    "\n"
    "Exit status: 0 nothing was turned, 1 a swipe was turned (run the script again and aim once more:\n"
    "a turned throw may end at another moment, and the later throws meet other winds), 2 bad\n"
    "arguments or files, records of another script, or a swipe no angle can aim (one line on stderr).\n";

// Returns the status so that main can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "tumblepaw-aim: %s\n", message.c_str());
    return EXIT_BAD;
}

bool ReadFile(const std::string& path, std::string& text) {
    // Binary, so that no line ending is translated before the script is parsed.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    // An empty file is no failure: inserting nothing sets the fail bit of `all`, not of `in`, and
    // the text comes out empty.
    all << in.rdbuf();
    text = all.str();
    return !in.bad();
}

} // namespace

int main(int argc, char** argv) {
    std::string script, records, assets;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            std::fputs(USAGE, stdout);
            return EXIT_UNCHANGED;
        }
        // Points at the string the flag fills, so that the checks below serve all three flags
        // alike.
        std::string* value = flag == "--script"   ? &script
                             : flag == "--throws" ? &records
                             : flag == "--assets" ? &assets
                                                  : nullptr;
        if (!value) return Fail("unknown argument '" + flag + "' (see --help)");
        // An empty value is refused because an empty string means "not given yet" here: it would
        // slip past the test for a repeated flag.
        if (i + 1 >= argc || !*argv[i + 1]) return Fail(flag + " needs a value");
        if (!value->empty()) return Fail(flag + " given twice");
        *value = argv[++i];
    }
    if (script.empty() || records.empty())
        return Fail("give --script FILE and --throws RECORDS (see --help)");
    if (assets.empty()) assets = FindAssetRoot();

    std::string scriptText, recordText, error;
    if (!ReadFile(script, scriptText)) return Fail("cannot read the script '" + script + "'");
    if (!ReadFile(records, recordText)) return Fail("cannot read the records '" + records + "'");
    std::vector<ScriptLine>    lines;
    std::vector<RecordedThrow> throws;
    if (!ReadScript(scriptText, lines, error)) return Fail(script + ": " + error);
    if (!ReadRecords(recordText, throws, error)) return Fail(records + ": " + error);

    // Each animal's box, as the track tool sizes it.
    std::vector<float> widths;
    // Pushed in index order, so that widths[animal] belongs to that animal.
    for (int animal = 0; animal < ANIMAL_COUNT; ++animal) {
        float       width = FALLBACK_ANIMAL_WIDTH;
        std::string note;
        if (!ReadAnimalWidth(assets, animal, width, note)) return Fail(note);
        widths.push_back(width);
    }
    int changed = 0;
    // Turns the swipe inside `lines` itself; the other lines keep their text for the printing
    // below.
    if (!AimScript(lines, throws, widths, changed, error)) return Fail(error);
    std::string out;
    for (const ScriptLine& line : lines)
        out += line.text + "\n";
    // The loop ends every line with a newline, so the last is taken off again if the script had
    // none: "a\nb" becomes "a\nb\n" and then "a\nb". The emptiness test must come first, since
    // back() on an empty string is undefined.
    if (!scriptText.empty() && scriptText.back() != '\n') out.pop_back();
    std::fputs(out.c_str(), stdout);
    return changed ? EXIT_CHANGED : EXIT_UNCHANGED;
}
