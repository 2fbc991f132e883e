#pragma once
// Files of content/db built into the program, so that it can lay out and upgrade a database
// without looking for them.

#include <string>
#include <string_view>

// The bytes of the file of that name; a name the build did not embed is a fault of the program.
std::string_view EmbeddedFile(std::string_view name);
