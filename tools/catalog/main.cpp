// tumblepaw-catalog: the catalog's rows (core/Catalog.h) as one JSON document, for what is not C++:
// tools/make-assets draws the rooms' cards, openings and views, the animals' frames and the animal
// list's rows from it. Design units (480 x 800, y up) are worked out as the game does, in float.
//
// Usage: tumblepaw-catalog [FILE]   (standard output without FILE)
#include <charconv>
#include <cstdio>
#include <string>

#include "core/Catalog.h"

namespace {

// The shortest text that reads back as the same float.
std::string Number(float value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// Our own names and paths: plain ASCII without quotes or backslashes.
std::string Text(const char* text) {
    return text ? '"' + std::string(text) + '"' : "null";
}

std::string Room(const RoomRow& room) {
    const LayoutFactors f;
    const RoomPictures& p = room.pictures;
    std::string         json =
        "    {\"level\": " + std::to_string(room.level) + ", \"name\": " + Text(room.name) +
        ", \"card_name\": " + Text(room.cardName) + ", \"card_stars\": " + std::to_string(room.cardStars) +
        ", \"card_frame\": " + Text(room.cardFrame) + ",\n     \"atlas\": " + Text(p.atlas) +
        ", \"room_frame\": " + Text(p.roomFrame) + ", \"panel_frame\": " + Text(p.panelFrame) +
        ",\n     \"outside_file\": " + Text(p.outsideFile) + ", \"outside_at\": [" +
        Number(p.outsideAt.x * f.x) + ", " + Number(p.outsideAt.y * f.y) + "],\n     \"openings\": [";
    // As the room's decision has them: (x, y, w, h) times the factors; then x0, y0, x1, y1.
    for (int i = 0; i < room.openingCount; ++i) {
        const LayoutBox& b = room.openings[i];
        const eng::Rect  r(b.x * f.x, b.y * f.y, b.w * f.x, b.h * f.y);
        json += std::string(i ? ", " : "") + "[" + Number(r.minX()) + ", " + Number(r.minY()) + ", " +
                Number(r.maxX()) + ", " + Number(r.maxY()) + "]";
    }
    return json + "]}";
}

std::string Animal(const AnimalRow& animal) {
    return "    {\"index\": " + std::to_string(animal.index) + ", \"item\": " + Text(animal.item) +
           ", \"atlas\": " + Text(animal.atlas) + ", \"list_picture\": " + Text(animal.listPicture) +
           ", \"price\": " + std::to_string(animal.price) + ", \"name\": " + Text(animal.name) +
           ", \"shop_name\": " + Text(animal.shopName) + ", \"cry\": " + Text(animal.cry()) + "}";
}

std::string Catalog() {
    std::string json = "{\"check_frame\": " + std::to_string(CHECK_FRAME) +
                       ", \"idle_frames\": " + std::to_string(ANIMAL_IDLE_FRAMES) +
                       ", \"fly_frames\": " + std::to_string(ANIMAL_FLY_FRAMES) + ",\n \"rooms\": [\n";
    for (const RoomRow& room : ROOMS)
        json += Room(room) + (room.level < LEVEL_COUNT ? ",\n" : "\n");
    json += " ],\n \"animals\": [\n";
    for (const AnimalRow& animal : ANIMALS)
        json += Animal(animal) + (animal.index + 1 < ANIMAL_COUNT ? ",\n" : "\n");
    return json + " ]}\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fputs("usage: tumblepaw-catalog [FILE]\n", stderr);
        return 2;
    }
    const std::string json = Catalog();
    if (argc == 1) return std::fputs(json.c_str(), stdout) < 0 ? 1 : 0;
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file || std::fputs(json.c_str(), file) < 0 || std::fclose(file) != 0) {
        std::fprintf(stderr, "tumblepaw-catalog: cannot write '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
