// The report's charts at the extremes of their input (balances of the whole int range, months of
// play, every room and animal, winds to the map's edge, many runs): every label inside its picture,
// none over another, none smaller than 10 px when the picture is a phone's width.

#include "core/Catalog.h"
#include "tests/tools/stats/StatsFixture.h"

namespace {

// How wide a label is: the estimate the report fits its labels with (a sans-serif face).
double LabelWidth(const std::string& text, double size) {
    double units = 0;
    for (const char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if ((b & 0xC0) == 0x80) continue;
        units += (c == ' ' || c == '.' || c == ',' || c == ':' || c == 'i' || c == 'l' || c == '1') ? 0.34
                 : (c == 'm' || c == 'w' || c == '%' || c == 'M' || c == 'W' || b >= 0x80)          ? 0.9
                                                                                                    : 0.6;
    }
    return units * size;
}

struct Label {
    std::string text;
    double      left, right, top, bottom, size;
};

std::string Unescaped(std::string text) {
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
        for (size_t at; (at = text.find(from)) != std::string::npos;)
            text.replace(at, from.size(), to);
    return text;
}

class StatsCharts : public StatsRun {};

TEST_F(StatsCharts, LabelsFitTheirPicturesAtTheExtremes) {
    std::string text = Header();
    Row         r;
    int64_t     n = 0;
    for (int run = 0; run < 40; ++run) {
        r.frame = 0;
        for (int i = 0; i < 60; ++i, ++n) {
            r.frame += 1 + int64_t(n % 7) * 3'000'000'000LL / 60; // up to years of play
            r.wall = 1767225600 + n;
            r.level = 1 + int(n % LEVEL_COUNT);
            const AnimalRow& animal = ANIMALS[n / LEVEL_COUNT % ANIMAL_COUNT];
            r.scored = n % 4 == 0;
            r.streak = r.scored ? 1 : 0;
            r.best = 1;
            r.points = n % 2 ? INT32_MAX - int(n) : INT32_MIN + int(n);
            const std::string wind = std::to_string(int(n % 13) - 6) + ".99";
            text += std::to_string(r.frame) + "," + std::to_string(r.wall) + "," + std::to_string(r.level) +
                    "," + animal.item + "," + std::to_string(40 + n % 101) + "," + wind + "," +
                    std::to_string(animal.windFactor) + "," +
                    (r.scored ? "clean,1,51,1,1," : "missed,0,40,0,1,") + std::to_string(r.points) + ",run" +
                    std::to_string(run) + ",0.1.0,desktop\r\n";
        }
    }
    size_t pictures = 0, labels = 0;
    // Every label of every picture of the page of `name`: inside its picture, over no other.
    auto check = [&](const std::string& name, const std::string& records) {
        SCOPED_TRACE(name);
        const ProgramResult run = stats({file(name, records).string()});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string page = readAll(m_dir / "report.html");

        // An attribute's value within one tag.
        auto attribute = [](const std::string& tag, const std::string& key) {
            const size_t at = tag.find(" " + key + "=\"");
            if (at == std::string::npos) return std::string();
            const size_t from = at + key.size() + 3;
            return tag.substr(from, tag.find('"', from) - from);
        };
        for (size_t at = page.find("<svg "); at != std::string::npos; at = page.find("<svg ", at + 1)) {
            const size_t       end = page.find("</svg>", at);
            const std::string  svg = page.substr(at, end - at);
            std::istringstream box(attribute(svg.substr(0, svg.find('>')), "viewBox"));
            double             x0 = 0, y0 = 0, width = 0, height = 0;
            box >> x0 >> y0 >> width >> height;
            std::vector<Label> placed;
            for (size_t t = svg.find("<text "); t != std::string::npos; t = svg.find("<text ", t + 1)) {
                const std::string tag = svg.substr(t, svg.find('>', t) - t);
                const size_t      from = svg.find('>', t) + 1;
                const std::string content = Unescaped(svg.substr(from, svg.find("</text>", from) - from));
                const double      x = std::stod(attribute(tag, "x")), y = std::stod(attribute(tag, "y"));
                const double      size = std::stod(attribute(tag, "font-size"));
                const std::string anchor = attribute(tag, "text-anchor");
                const double      w = LabelWidth(content, size);
                const double      left = anchor == "start" ? x : anchor == "middle" ? x - w / 2 : x - w;
                placed.push_back({content, left, left + w, y - 0.75 * size, y + 0.2 * size, size});
            }
            ++pictures;
            for (size_t i = 0; i < placed.size(); ++i) {
                const Label& a = placed[i];
                SCOPED_TRACE("'" + a.text + "' in a picture " + std::to_string(int(width)) + " wide");
                ++labels;
                EXPECT_GE(a.left, -0.5);
                EXPECT_LE(a.right, width + 0.5);
                EXPECT_GE(a.top, -0.5);
                EXPECT_LE(a.bottom, height + 0.5);
                EXPECT_GE(a.size * 366.0 / width, 10.0) << "px on a phone";
                for (size_t j = 0; j < i; ++j) {
                    const Label& b = placed[j];
                    const bool   apart = a.right <= b.left + 0.5 || b.right <= a.left + 0.5 ||
                                       a.bottom <= b.top + 0.5 || b.bottom <= a.top + 0.5;
                    EXPECT_TRUE(apart) << "over '" << b.text << "'";
                }
            }
        }
    };
    check("extreme.csv", text);
    // A few throws: no bin of the learning curve holds enough to set its axis, whose top is then
    // 2% and its labels carry a decimal.
    std::string few = Header();
    for (int i = 0; i < 12; ++i)
        few += std::to_string(100 * (i + 1)) + "," + std::to_string(1767225600 + i) + "," +
               std::to_string(1 + i % LEVEL_COUNT) + "," + ANIMALS[0].item + ",80,-1.5,1," +
               (i % 3 ? "missed,0,40,0,1,0" : "clean,1,51,1,1,1") + ",few,0.1.0,desktop\r\n";
    check("few.csv", few);
    EXPECT_GT(pictures, 40u);
    EXPECT_GT(labels, 500u);
}

} // namespace
