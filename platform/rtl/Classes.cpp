/*
 * Keeps pointers and text lines in vectors: pointer access by index passes one range check that
 * raises Exception, and a new text replaces all lines before the listener is called.
 */
#include "platform/rtl/Classes.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"

int TList::Add(void* item)
{
    items_.push_back(item);
    return Count() - 1;
}

void TList::Delete(int index)
{
    CheckIndex(index);
    items_.erase(items_.begin() + index);
}

void TList::Pack()
{
    std::erase(items_, nullptr);
}

void* TList::Items(int index) const
{
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)];
}

void TList::SetItem(int index, void* item)
{
    CheckIndex(index);
    items_[static_cast<std::size_t>(index)] = item;
}

void* TList::Last() const
{
    // An empty list asks for index -1 here, so it raises instead of answering null.
    return Items(Count() - 1);
}

void TList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw Exception("Индекс списка вне диапазона (" + IntToStr(index) + ")");
}

std::string TStringList::Text() const
{
    std::string text;
    for (const auto& line : lines_)
        text += line + "\r\n";
    return text;
}

void TStringList::SetText(const std::string& text)
{
    lines_.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines_.push_back(text.substr(start));
            break;
        }
        lines_.push_back(text.substr(start, end - start));
        // CR LF counts as one break: "a\r\n\r\nb" gives "a", an empty line and "b". A break at the
        // very end adds no further line.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    if (OnChange)
        OnChange();
}
