#pragma once
// The program's addresses, shown on the main window and the user selection window.

namespace Settings {

inline constexpr const char* WebSite = "https://tavex.example.org";
inline constexpr const char* ContactEmail = "tavex@example.org";

} // namespace Settings

// Opens the web site in the desktop's browser; the result is not examined.
void OpenWebSite();
