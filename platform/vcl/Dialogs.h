#pragma once
// Message boxes: the simple message with an OK button, the yes/no question and the standard
// error box. They all go through one replaceable object, so that tests can answer them; the
// default shows real Qt message boxes.

#include <string>

// Buttons of TApplication::MessageBox and its answers.
constexpr int MB_OK = 0;
constexpr int MB_YESNO = 4;
// With MB_YESNO: No is the default button, for a question whose Yes cannot be undone.
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace vcl {

enum class MessageKind {
    Message,   // text and an OK button
    Question,  // text, buttons Yes (the default unless NoIsDefault) and No, no icon; answered
               // IDYES or IDNO, Escape answering IDNO
    Error,     // the standard error box: text, OK button, error icon
};

struct MessageRequest {
    MessageKind Kind;
    std::string Text;
    std::string Caption;
    // A question whose Yes cannot be undone: Enter alone answers No.
    bool NoIsDefault = false;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows the box and waits for the answer: IDOK, or IDYES / IDNO for a question.
    virtual int Show(const MessageRequest& request) = 0;
};

// The boxes in use.
MessageBoxes& CurrentMessageBoxes();
// Replaces the boxes; nullptr puts the real ones back. The caller keeps ownership.
void SetMessageBoxes(MessageBoxes* replacement);

} // namespace vcl

// The simple message box, captioned with the application's title.
void ShowMessage(const std::string& text);
