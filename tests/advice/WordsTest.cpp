// The Russian plural that every window writing a count shares.

#include <gtest/gtest.h>

#include <string>

#include "app/Words.h"

namespace {

// The count is turned to its form by its last two digits, and its sign is ignored.
TEST(Plural, TakesTheFormTheLastDigitsCall)
{
    struct Case {
        double count;
        const char* form;
    };
    // The teens override the last digit: 21 and 101 take the first form, but 11 and 111 the third.
    // A fraction takes the second whatever its whole part, so 17.5 gives "подъёма".
    for (const Case& c : {Case{1, "подъём"}, Case{21, "подъём"}, Case{101, "подъём"}, Case{-1, "подъём"},
                          Case{2, "подъёма"}, Case{4, "подъёма"}, Case{22, "подъёма"}, Case{104, "подъёма"},
                          Case{0, "подъёмов"}, Case{5, "подъёмов"}, Case{11, "подъёмов"}, Case{12, "подъёмов"},
                          Case{14, "подъёмов"}, Case{111, "подъёмов"}, Case{112, "подъёмов"}, Case{25, "подъёмов"},
                          Case{17.5, "подъёма"}, Case{1.5, "подъёма"}})
        EXPECT_EQ(std::string(Plural(c.count, "подъём", "подъёма", "подъёмов")), c.form) << c.count;
}

} // namespace
