#pragma once
// Renaming and removing a person, from the user list: F2 or the list's context menu renames,
// Delete or the menu removes the person with every result of theirs, once confirmed and in one
// transaction.

#include <functional>
#include <string>

class TListBox;

// "Удалить пользователя «Анна» и все его результаты (12)?"
std::string UserRemovalQuestion(const std::string& name, int results);

// Offers renaming and removing the list's people; `refill` lists the people again.
void OfferUserChanges(TListBox& list, const std::function<void()>& refill);
