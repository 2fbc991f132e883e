#pragma once
// Labels, list boxes, drop-down lists and text fields: Qt's own classes under the designer
// names, with the little the windows need beyond them (a label that can be clicked, a list
// whose double-click also counts on its empty part, UTF-8 text, their keyboard twins).

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <string>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/RowSteps.h"

class TLabel : public vcl::GraphicControl<QLabel> {
public:
    explicit TLabel(QWidget* parent);

    // A label bound to a click is a link; made a Tab stop (vcl::MakeTabStop), it is clicked by
    // Enter or Space and shows the focus mark round its text.
    TNotifyEvent OnClick;

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // On, the default: the label takes the size of its text whenever the text or the font
    // changes. Turn it off before giving a label a fixed size (a shadow, a status line).
    void SetAutoSize(bool autoSize);
    // Off: the label fills itself with its Color (SetColor turns this on by itself).
    void SetTransparent(bool transparent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitToText();

    bool autoSize_ = true;
    bool pressed_ = false;
};

class TListBox : public vcl::Control<QListWidget> {
public:
    explicit TListBox(QWidget* parent);

    // A double-click anywhere in the list, on an item or not, the empty list included; and its
    // keyboard twin, Enter while the list has the focus.
    TNotifyEvent OnDblClick;

    void AddItem(const std::string& text);
    std::string ItemText(int index) const;
    // The selected item; -1 when none is.
    int ItemIndex() const;
    // Selects the item; an index outside the list selects nothing.
    void SetItemIndex(int index);
    void SetItemHeight(int height);

    // Steps on an item, as vcl::RowSteps offers them; `step` is given the item's index.
    void AddItemStep(const std::string& caption, const vcl::RowSteps::Step& step, Qt::Key key = Qt::Key_unknown);
    // The items' context menu; nullptr until a step is added.
    QMenu* ItemMenu() const { return vcl::RowSteps::MenuOf(*this); }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// A drop-down list to choose from (no typing).
class TComboBox : public vcl::Control<QComboBox> {
public:
    explicit TComboBox(QWidget* parent);

    void AddItem(const std::string& text);
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }
    // The selected item's text.
    std::string Text() const;
    void SetItemHeight(int height);
};

// A one-line text field without length limit.
class TEdit : public vcl::Control<QLineEdit> {
public:
    explicit TEdit(QWidget* parent);

    std::string Text() const;
    void SetText(const std::string& text);
};
