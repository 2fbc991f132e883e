#pragma once
// How Russian words go with numbers, for every window that writes a count.

// The noun form for a count: 1 подъём, 2 подъёма, 5 подъёмов, 11 подъёмов, 21 подъём; a fraction
// takes the second form (17,5 подъёма).
const char* Plural(double count, const char* one, const char* few, const char* many);
