#pragma once
// The two list classes the data layer is built on.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// A list of untyped pointers, as the data layer's lists of queries and templates derive from.
// It owns nothing: derived lists free what their items point to.
class TList {
public:
    virtual ~TList() = default;

    int Add(void* item);
    void Delete(int index);          // removes the slot; later items move down
    void Pack();                     // removes every empty (null) slot
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    void* Items(int index) const;
    void SetItem(int index, void* item);
    void* Last() const;

private:
    void CheckIndex(int index) const;
    std::vector<void*> items_;
};

// Text held as a list of lines, as query texts are. Setting the text splits it at its line
// breaks (CR LF, LF or CR); reading it gives every line followed by CR LF.
class TStringList {
public:
    std::string Text() const;
    void SetText(const std::string& text);
    int Count() const { return static_cast<int>(lines_.size()); }
    const std::vector<std::string>& Lines() const { return lines_; }

    // Called after every change of the text.
    std::function<void()> OnChange;

private:
    std::vector<std::string> lines_;
};
