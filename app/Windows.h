#pragma once
// Creates the program's windows, once each, in the order the program relies on: the main window
// first (it connects the database), then the others, each stored in its global pointer.
void CreateWindows();
