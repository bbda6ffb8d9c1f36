#pragma once

#include <QString>

// A list view whose items carry unique text keys (matched without regard to case), as the list
// view control kept them. The model fills list views through this; KeyedListWidget is the widget.
class KeyedListView
{
public:
    virtual ~KeyedListView();

    // Adds an item at the end; false (nothing added) when the key is empty or already taken.
    virtual bool addItem(const QString& key, const QString& text) = 0;
};
