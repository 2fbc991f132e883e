#pragma once
// The program's addresses, shown on the main window and the user selection window, and where
// its database lives.

#include <string>

namespace Settings {

inline constexpr const char* WebSite = "https://tavex.example.org";
inline constexpr const char* ContactEmail = "tavex@example.org";

} // namespace Settings

// Opens the web site in the desktop's browser; the result is not examined.
void OpenWebSite();

// Where the database lives: the URL of a PostgreSQL server when a setting names one, otherwise
// the file data/fit.db, relative to the working directory. The environment variable
// TAVEX_DATABASE wins over `url` in the [database] group of $XDG_CONFIG_HOME/tavex/tavex.conf
// (~/.config/tavex/tavex.conf). Blanks around a value are not part of it, and a value of blanks
// alone is no setting. Neither holds a password: libpq
// finds it in ~/.pgpass or PGPASSWORD.
std::string DatabaseLocation();

// The file the database setting is read from.
std::string SettingsFile();
