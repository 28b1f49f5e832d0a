#include "core/foundation/text.h"

#include <gtest/gtest.h>

using brisvel::core::text::localizedStandardCompare;

TEST(LocalizedStandardCompare, ordersNamesAsAFileBrowserDoes) {
    struct Case {
        const char* a;
        const char* b;
        int sign; // of the result
    };
    const Case cases[] = {
        {"Equipo 9", "Equipo 10", -1}, // digit runs by value
        {"Equipo 10", "Equipo 9", 1},  {"Equipo 02", "Equipo 10", -1},
        {"ñandú", "zorro", -1},                       // Spanish order, not code points
        {"Árbol", "bosque", -1},                      // accents do not decide before letters
        {"casa", "Casa", -1},                         // case only breaks ties
        {"Casa", "casas", -1},         {"", "a", -1}, // no source sorts first
        {"Trabajo", "Trabajo", 0},
    };
    for (const auto& c : cases) {
        const int result = localizedStandardCompare(c.a, c.b, "es_ES");
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}
