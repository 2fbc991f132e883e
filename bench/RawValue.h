#pragma once
// One value as a raw reference reader keeps it in memory.

#include <cstdint>
#include <string>

namespace bench {

struct RawValue {
    int type = 0;  // the database's own code of the value's type (0 for no value)
    std::int64_t integer = 0;
    double real = 0;
    std::string text;
};

} // namespace bench
