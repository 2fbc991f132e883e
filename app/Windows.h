#pragma once
// Creates the program's windows, once each, in the order the program relies on: the main window
// first (it connects the database) and the user selection, then the others, each stored in its
// global pointer.
void CreateWindows();

// The same for the program's start: the main window and the user selection at once, the others
// just after the first window is drawn, before anything done in it is handled.
void CreateWindowsLaterOnesOnceDrawn();
